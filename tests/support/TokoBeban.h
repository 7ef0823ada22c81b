/*
 * Fills a store database with a shop's master data, then produces random documents for simulated
 * stations. SiapkanToko comes first, because the documents use the id ranges and item codes it
 * inserts. TStasiun::Buat only prepares a document: the caller runs Tulis on a connection and
 * then, where one is set, Tersimpan with the returned key. That second call fills the queues from
 * which later returns and settlements choose. SqlPenanda reads the marks back from the tables,
 * which is how DokumenGanda finds one mark under two numbers.
 */
#pragma once
// A shop under load: its master data (items, members, credit customers,
// suppliers, opening stock, account settings) and the documents a station saves
// through the day, each built as its window builds it and written by the same
// function the window hands its save frame. The exactly-once tests and the load
// benchmark share it.
//
// Every document carries a mark of its own ("beban <station>-<count>") in a memo,
// so a document stored twice shows as one mark on two numbers.
#include "finance/KasUnit.h"
#include "finance/PembayaranUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/StokAwalUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "sales/PenjualanPOSSimpan.h"
#include "sales/PenjualanUnit.h"
#include "sales/ReturJualSimpan.h"
#include "units/KsMessages.h"
#include <QRandomGenerator>
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

namespace beban {

// SiapkanToko inserts no warehouse, user or payment term, so the database must already hold the
// ids used here.
constexpr int GUDANG = 1, GUDANG2 = 2, KARYAWAN = 1, USER = 1, PCS = 1, TUNAI = 1, KREDIT = 2;
// Starts at 2 because customer 1 is the one counter sales use when no member is chosen.
constexpr int MEMBER_AWAL = 2, MEMBER_AKHIR = 21;        // members who earn points
constexpr int LANGGANAN_AWAL = 22, LANGGANAN_AKHIR = 31; // credit customers with a limit
constexpr int SUPPLIER_AKHIR = 10;
// Written to maxpiutang for each credit customer. Members get 0 there.
inline const Decimal BATAS_PIUTANG(3000000);
inline const Decimal BATAS_HUTANG(40000000);

// Item 7 becomes B00007. SiapkanToko builds the same codes in SQL with LPAD, which cuts longer
// numbers to five digits, so the two agree only up to 99999 items.
inline QString KodeBarang(int i) {
    return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
}
// Repeats after 50 items: item 1 costs 1100, item 49 costs 5900 and item 50 is back at 1000.
inline Decimal HargaPokok(int i) {
    return Decimal(1000 + (i % 50) * 100);
}
// This is 1.3 times HargaPokok for the same item: 1430 against 1100 for item 1.
inline Decimal HargaJual(int i) {
    return Decimal(1300 + (i % 50) * 130);
}

// The shop's rows, then an opening stock of every item in the first warehouse
// (written by the opening-stock writer, so the stock rules hold from the start).
inline void SiapkanToko(db::Connection& c, int jumlahBarang, int stokAwal = 500) {
    const auto jalankan = [&c](const QString& sql) { c.execute(sql); };
    // With the checks off, the rows below can go in without regard to the order of the tables they
    // refer to. They are on again before the opening stock is written.
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
    jalankan(QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                            "(2, 'BOX', 'Box')"));
    jalankan(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, noktp, nama) VALUES (1, 'K01', 'K01', "
                            "'Kasir')"));
    jalankan(QStringLiteral("UPDATE user SET idkaryawan = 1"));
    // seq_2_to_21 is a virtual table of MariaDB's Sequence engine with one row for each number, so
    // this inserts 20 members in one statement.
    jalankan(
        QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin, "
                       "maxpiutang) SELECT seq, CONCAT('M', seq), CONCAT('Member ', seq), 1, 1, 0, 0 "
                       "FROM seq_%1_to_%2")
            .arg(MEMBER_AWAL)
            .arg(MEMBER_AKHIR));
    // QString::arg fills the lowest-numbered marker first, wherever it stands in the text. The
    // limit is therefore passed last, although %3 comes before %1 in the statement.
    jalankan(
        QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin, "
                       "maxpiutang) SELECT seq, CONCAT('T', seq), CONCAT('Toko ', seq), 1, 0, 0, %3 "
                       "FROM seq_%1_to_%2")
            .arg(LANGGANAN_AWAL)
            .arg(LANGGANAN_AKHIR)
            .arg(BATAS_PIUTANG.toSqlString()));
    jalankan(
        QStringLiteral("INSERT INTO supplier (idsupplier, nama, maxhutang) SELECT seq, CONCAT('Pemasok ', "
                       "seq), %2 FROM seq_1_to_%1")
            .arg(SUPPLIER_AKHIR)
            .arg(BATAS_HUTANG.toSqlString()));
    // Repeats KodeBarang and HargaPokok in SQL, so they must change together. MOD and * bind
    // equally and from the left: item 7 gets 7 MOD 50 = 7, times 100, plus 1000, which is 1700.
    jalankan(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, hargapokok, "
                       "bonus, tutup) SELECT CONCAT('B', LPAD(seq, 5, '0')), CONCAT('B', LPAD(seq, 5, "
                       "'0')), CONCAT('899', LPAD(seq, 7, '0')), CONCAT('Barang ', seq), 'Barang', 1, "
                       "1000 + seq MOD 50 * 100, 0, 0 FROM seq_1_to_%1")
            .arg(jumlahBarang));
    // One of unit 2 (Box) holds 12 of unit 1 (Pcs), for each item alike.
    jalankan(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                            "idsatuan_asli) SELECT kodebarang, 1, 2, 12, 1 FROM barang"));
    // SUBSTRING from position 2 drops the B, so B00007 gives 7 and a price of 1300 + 7 * 130 =
    // 2210, the same as HargaJual(7).
    jalankan(
        QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) SELECT "
                       "kodebarang, 1, 1, 1300 + CAST(SUBSTRING(kodebarang, 2) AS UNSIGNED) MOD 50 * 130 "
                       "FROM barang"));
    jalankan(
        QStringLiteral("INSERT IGNORE INTO bank (idbank, namabank, kodeakun) VALUES (1, 'BCA', '1121')"));
    jalankan(QStringLiteral("INSERT IGNORE INTO itemtransaksi (iditemtransaksi, nama, kodeakun) VALUES "
                            "(1, 'Listrik', '611'), (2, 'Lain', '421')"));
    // Every account role, as the journal posting of the second edition needs them.
    jalankan(QStringLiteral("DELETE FROM settingakun WHERE idsetting = 12"));
    // ELT picks the string at the position idsetting gives: 1 gets '1111' and 11 gets '514'. It
    // yields NULL beyond the eleventh, which is why row 12 is deleted beforehand.
    jalankan(QStringLiteral("UPDATE settingakun SET kodeakun = ELT(idsetting, '1111', '1151', '311', '1131', "
                            "'411', '511', '211', '414', '516', '517', '514')"));
    // Row 12 was deleted above, so the update after this call has a row to change only if the call
    // puts it back.
    IsiSettingAkun(c);
    jalankan(QStringLiteral("UPDATE settingakun SET kodeakun = '518' WHERE idsetting = 12"));
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));

    // One document holds the whole opening stock, with a line for each item at its cost price.
    TStokAwal awal;
    awal.Tanggal = QDate::currentDate();
    awal.IdKaryawan = KARYAWAN;
    awal.IdUser = USER;
    for (int i = 1; i <= jumlahBarang; ++i)
        awal.Baris.push_back({KodeBarang(i), GUDANG, QStringLiteral("Barang %1").arg(i), Decimal(stokAwal),
                              PCS, HargaPokok(i), QString()});
    // The stock counts only once commit is reached; an exception from the writer leaves this
    // function before that.
    db::Transaction t(c);
    SimpanStokAwal(c, awal);
    t.commit();
}

// The kinds of document a station saves.
enum class NJenis { Kasir, Faktur, Beli, ReturJual, ReturBeli, Mutasi, Terima, Bayar, Kas, Penyesuaian };
// DokumenGanda walks this list, so a new kind that is missing here would not be checked for
// duplicates.
inline constexpr NJenis SemuaJenis[] = {
    NJenis::Kasir,  NJenis::Faktur, NJenis::Beli,  NJenis::ReturJual, NJenis::ReturBeli,
    NJenis::Mutasi, NJenis::Terima, NJenis::Bayar, NJenis::Kas,       NJenis::Penyesuaian};

// With no default case, the compiler can warn when a new kind has no name here.
inline const char* NamaJenis(NJenis j) {
    switch (j) {
    case NJenis::Kasir:
        return "penjualan kasir";
    case NJenis::Faktur:
        return "faktur penjualan";
    case NJenis::Beli:
        return "pembelian";
    case NJenis::ReturJual:
        return "retur penjualan";
    case NJenis::ReturBeli:
        return "retur pembelian";
    case NJenis::Mutasi:
        return "mutasi barang";
    case NJenis::Terima:
        return "penerimaan piutang";
    case NJenis::Bayar:
        return "pembayaran hutang";
    case NJenis::Kas:
        return "kas";
    case NJenis::Penyesuaian:
        return "penyesuaian stok";
    }
    return "";
}

// The number and mark of every stored document of a kind.
inline QString SqlPenanda(NJenis j) {
    // Each statement must name its columns nomor and penanda, because the callers wrap it as a
    // subquery and refer to them by those names.
    switch (j) {
    case NJenis::Kasir:
        // A counter sale carries its mark in the memo of its first line, where Kasir puts it, so
        // only that line is read.
        return QStringLiteral("SELECT nonota AS nomor, memo AS penanda FROM jualdetail WHERE nourut = 1");
    case NJenis::Faktur:
        return QStringLiteral("SELECT nonota AS nomor, memo AS penanda FROM jual WHERE dari = 2");
    case NJenis::Beli:
        return QStringLiteral("SELECT nofaktur AS nomor, memo AS penanda FROM beli");
    case NJenis::ReturJual:
        return QStringLiteral("SELECT noreturjual AS nomor, memo AS penanda FROM returjual");
    case NJenis::ReturBeli:
        return QStringLiteral("SELECT noreturbeli AS nomor, memo AS penanda FROM returbeli");
    case NJenis::Mutasi:
        return QStringLiteral("SELECT nomutasistok AS nomor, memo AS penanda FROM mutasistok");
    case NJenis::Terima:
        return QStringLiteral("SELECT idpenerimaan AS nomor, memo AS penanda FROM penerimaan");
    case NJenis::Bayar:
        return QStringLiteral("SELECT idpembayaran AS nomor, memo AS penanda FROM pembayaran");
    case NJenis::Kas:
        return QStringLiteral("SELECT nomor, keterangan AS penanda FROM aruskas");
    case NJenis::Penyesuaian:
        // Penyesuaian stores its documents with type 2, which passes this filter.
        return QStringLiteral(
            "SELECT nostoktaking AS nomor, memo AS penanda FROM stoktaking WHERE idtipe <> 1");
    }
    return {};
}

inline int Hitung(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    db::Query q(&c, true);
    q.setSql(sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    // No row, a null and a value that is not a number all give 0.
    return q.isEmpty() ? 0 : q.value(0).toInt();
}

// The documents stored under one mark.
inline int JumlahDokumen(db::Connection& c, NJenis j, const QString& penanda) {
    // 0 means the document was not stored, 1 that it was stored once, and 2 or more that it was
    // repeated. DISTINCT keeps several rows of one number from counting as several documents.
    return Hitung(
        c, QStringLiteral("SELECT COUNT(DISTINCT nomor) FROM (%1) d WHERE penanda = :p").arg(SqlPenanda(j)),
        {{QStringLiteral("p"), penanda}});
}

// Marks stored on more than one document, one text each ("kind mark: n documents").
inline QStringList DokumenGanda(db::Connection& c) {
    QStringList salah;
    for (NJenis j : SemuaJenis) {
        db::Query q(&c, true);
        // Rows whose memo does not start with "beban " are left out, since other documents may
        // share a memo legitimately. If "beban 1-7" stands on two numbers, it comes back once with
        // the count 2.
        q.setSql(
            QStringLiteral("SELECT penanda, COUNT(DISTINCT nomor) FROM (%1) d WHERE penanda LIKE 'beban %' "
                           "GROUP BY penanda HAVING COUNT(DISTINCT nomor) > 1")
                .arg(SqlPenanda(j)));
        q.open();
        for (q.first(); !q.eof(); q.next())
            salah << QStringLiteral("%1 %2: %3 dokumen")
                         .arg(QLatin1String(NamaJenis(j)), q.value(0).toString(), q.value(1).toString());
    }
    return salah;
}

// One document ready to be written: its kind, mark and write step.
struct TDokumen {
    NJenis Jenis;
    QString Penanda;
    // Holds its own copy of the document and returns the stored key. Running it again writes the
    // same content under the same mark, which is how a repeated save becomes visible.
    std::function<QVariant(db::Connection&)> Tulis;
    // Told the stored key, the station remembers what later documents refer to.
    std::function<void(const QVariant&)> Tersimpan;
};

// One station: what it has stored, and the next document of each kind.
class TStasiun {
public:
    // Terbaru: a return or settlement refers to the newest document it can (else a
    // random one of the last 200).
    TStasiun(int nomor, int jumlahBarang, quint32 benih, bool terbaru = false)
        : m_nomor(nomor), m_barang(jumlahBarang), m_terbaru(terbaru), m_acak(benih) {}

    int Nomor() const { return m_nomor; }
    // bounded excludes its upper end, hence the + 1: Acak(1, 4) gives 1, 2, 3 or 4.
    int Acak(int dari, int sampai) { return int(m_acak.bounded(dari, sampai + 1)); }

    // The next document of the kind; none when the station has nothing it could
    // refer to yet (no sale to return from, no open invoice).
    std::optional<TDokumen> Buat(NJenis j, db::Connection& c) {
        // The count rises even when no document results, so a station's marks may have gaps but do
        // not repeat. The fifth call on station 3 gives "beban 3-5". Stations that share a
        // database need different numbers.
        TDokumen d{j, QStringLiteral("beban %1-%2").arg(m_nomor).arg(++m_urut), {}, {}};
        switch (j) {
        case NJenis::Kasir:
            return Kasir(d);
        case NJenis::Faktur:
            return Faktur(d);
        case NJenis::Beli:
            return Beli(d);
        case NJenis::ReturJual:
            return ReturJual(d);
        case NJenis::ReturBeli:
            return ReturBeli(d);
        case NJenis::Mutasi:
            return Mutasi(d);
        case NJenis::Terima:
            // Only the two settlement kinds use the connection while building, to read what is
            // still owed. The others touch the database first in Tulis.
            return Lunasi(d, c, SisiPiutang(), m_tagihanJual);
        case NJenis::Bayar:
            return Lunasi(d, c, SisiHutang(), m_tagihanBeli);
        case NJenis::Kas:
            return Kas(d);
        case NJenis::Penyesuaian:
            return Penyesuaian(d);
        }
        return std::nullopt;
    }

    // A credit sales invoice this station stored, for re-posting and journals.
    std::optional<QString> SalahSatuFaktur() { return Salah(m_faktur); }
    // A receipt from a customer, empty until one has been reported through Tersimpan. Payments to
    // suppliers are not remembered.
    std::optional<QString> SalahSatuPenerimaan() { return Salah(m_penerimaan); }

private:
    // One item on a stored sale or purchase, which is what a return refers to. An invoice with
    // three lines leaves three entries, and a return does not remove its entry.
    struct TBarisTersimpan {
        QString Dokumen;
        QString KodeBarang;
    };
    // A credit document not yet known settled, and its party.
    struct TTagihan {
        QString Nomor;
        // A customer in m_tagihanJual, a supplier in m_tagihanBeli.
        int Pihak;
    };

    template <class T> std::optional<T> Salah(const std::deque<T>& daftar) {
        if (daftar.empty())
            return std::nullopt;
        // The queues grow at the back, so the last entry is the newest.
        if (m_terbaru)
            return daftar.back();
        return daftar[size_t(m_acak.bounded(int(daftar.size())))];
    }
    template <class T> static void Ingat(std::deque<T>& daftar, T nilai) {
        daftar.push_back(std::move(nilai));
        // Drops the oldest entry once there are more than 200, so a long run does not grow the
        // queue without end.
        if (daftar.size() > 200)
            daftar.pop_front();
    }

    // Distinct random items.
    std::vector<int> Barang(int n) {
        // Draws again when an item repeats, so n must not exceed the number of items or the loop
        // would not end. Callers ask for up to four, so a shop needs at least four items.
        std::vector<int> b;
        while (int(b.size()) < n) {
            const int i = Acak(1, m_barang);
            if (std::find(b.begin(), b.end(), i) == b.end())
                b.push_back(i);
        }
        return b;
    }
    static QDate Hari() { return QDate::currentDate(); }

    TDokumen Kasir(TDokumen d) {
        TKepalaPOS k;
        k.Tanggal = QDateTime(Hari(), QTime::currentTime());
        k.IdKaryawan = KARYAWAN;
        // About half of the sales go to a random member and the rest to customer 1.
        k.IdPelanggan = Acak(0, 1) ? Acak(MEMBER_AWAL, MEMBER_AKHIR) : 1;
        k.IdUser = USER;
        k.IdGudang = GUDANG;
        k.MetodeHPP = QStringLiteral("FIFO");
        k.BatasPoin = QStringLiteral("5000");
        k.PengaliPoin = QStringLiteral("1");
        k.JualStokNol = QStringLiteral("0");
        std::vector<TBarisPOS> baris;
        for (int i : Barang(Acak(1, 4))) {
            TBarisPOS b;
            b.NoUrut = int(baris.size()) + 1;
            b.KodeBarang = KodeBarang(i);
            b.NamaBarang = QStringLiteral("Barang %1").arg(i);
            b.Qty = Decimal(Acak(1, 3));
            b.IdSatuan = PCS;
            b.Satuan = QStringLiteral("Pcs");
            b.HargaJual = HargaJual(i);
            // Only the first line gets the mark; SqlPenanda looks for it at line number 1, which
            // NoUrut gives this line.
            if (baris.empty())
                b.Memo = d.Penanda;
            // Comes after quantity and price are set and before the line is copied into baris,
            // which SubTotalPOS sums below.
            b.Hitung();
            baris.push_back(b);
        }
        THasilPembayaranKasir bayar;
        // The customer pays exactly the subtotal.
        bayar.bayar = SubTotalPOS(baris);
        bayar.ok = true;
        d.Tulis = [k, baris, bayar](db::Connection& c) {
            return QVariant(SimpanPenjualanPOS(c, k, baris, bayar, {}));
        };
        // Captures the station itself, so the station must outlive the document and must not be
        // moved before this runs.
        d.Tersimpan = [this, baris](const QVariant& key) {
            for (const TBarisPOS& b : baris)
                Ingat(m_dijual, TBarisTersimpan{key.toString(), b.KodeBarang});
        };
        return d;
    }

    TDokumen Faktur(TDokumen d) {
        TJual j;
        j.Tanggal = QDateTime(Hari(), QTime::currentTime());
        j.IdKaryawan = KARYAWAN;
        j.IdPelanggan = Acak(LANGGANAN_AWAL, LANGGANAN_AKHIR);
        j.IdTermin = KREDIT;
        j.JatuhTempo = Hari().addDays(3);
        j.IdGudang = GUDANG;
        j.IdUser = USER;
        j.Memo = d.Penanda;
        j.MetodeHPP = QStringLiteral("FIFO");
        j.BatasPoin = QStringLiteral("5000");
        j.PengaliPoin = QStringLiteral("1");
        j.JualStokNol = QStringLiteral("0");
        for (int i : Barang(Acak(1, 4))) {
            TBarisJual b;
            b.NoUrut = int(j.Baris.size()) + 1;
            b.KodeBarang = KodeBarang(i);
            b.Kode = b.KodeBarang;
            b.NamaBarang = QStringLiteral("Barang %1").arg(i);
            b.Qty = Decimal(Acak(1, 5));
            b.IdSatuan = PCS;
            b.Satuan = QStringLiteral("Pcs");
            b.HargaJual = HargaJual(i);
            // All three prices are the same, so the line is sold at its regular price with no
            // change.
            b.HargaJualTemp = b.HargaJual;
            b.HargaAsli = b.HargaJual;
            b.Hitung();
            j.Baris.push_back(b);
        }
        // The day passed here is taken when the document is written, while Tanggal was fixed when
        // it was built. The two differ if midnight falls between them.
        d.Tulis = [j](db::Connection& c) { return QVariant(SimpanJual(c, j, Hari())); };
        d.Tersimpan = [this, j](const QVariant& key) {
            Ingat(m_faktur, key.toString());
            // Pushed directly instead of through Ingat, because the limit of 200 would drop
            // invoices that are still owed.
            m_tagihanJual.push_back({key.toString(), j.IdPelanggan});
            for (const TBarisJual& b : j.Baris)
                Ingat(m_dijual, TBarisTersimpan{key.toString(), b.KodeBarang});
        };
        return d;
    }

    TDokumen Beli(TDokumen d) {
        TBeli b;
        b.Tanggal = Hari();
        b.IdSupplier = Acak(1, SUPPLIER_AKHIR);
        b.IdKaryawan = KARYAWAN;
        b.IdGudang = GUDANG;
        b.IdTermin = KREDIT;
        b.JatuhTempo = Hari().addDays(3);
        b.Memo = d.Penanda;
        b.IdUser = USER;
        for (int i : Barang(Acak(1, 4))) {
            TBarisBeli l;
            l.NoUrut = int(b.Baris.size()) + 1;
            l.KodeBarang = KodeBarang(i);
            l.NamaBarang = QStringLiteral("Barang %1").arg(i);
            // At 5 to 20 pieces, a purchase line brings in at least as much as the largest sales
            // line of 5 takes out, which helps keep items in stock under load.
            l.Qty = Decimal(Acak(5, 20));
            l.IdSatuan = PCS;
            l.HargaBeli = HargaPokok(i);
            l.HargaJual = HargaJual(i);
            // Old and new selling price are equal, so the purchase asks for no price change.
            l.HargaJualLama = l.HargaJual;
            HitungBarisBeli(l);
            b.Baris.push_back(l);
        }
        d.Tulis = [b](db::Connection& c) { return QVariant(SimpanBeli(c, b, Hari())); };
        d.Tersimpan = [this, b](const QVariant& key) {
            m_tagihanBeli.push_back({key.toString(), b.IdSupplier});
            for (const TBarisBeli& l : b.Baris)
                Ingat(m_dibeli, TBarisTersimpan{key.toString(), l.KodeBarang});
        };
        return d;
    }

    std::optional<TDokumen> ReturJual(TDokumen d) {
        // Picks from counter sales and invoices alike, since both feed m_dijual.
        const auto asal = Salah(m_dijual);
        if (!asal)
            return std::nullopt;
        TReturJual r;
        r.Tanggal = Hari();
        r.NoNota = asal->Dokumen;
        r.IdKaryawan = KARYAWAN;
        r.IdGudangRetur = GUDANG;
        r.Memo = d.Penanda;
        r.IdUser = USER;
        // One piece of one item; a stored sales line has at least one.
        r.Baris = {TBarisReturJual{asal->KodeBarang, Decimal(1), PCS, QString()}};
        // Tersimpan stays empty here, as for the other kinds nothing later refers to. Calling an
        // empty std::function throws, so the caller must test it first.
        d.Tulis = [r](db::Connection& c) { return QVariant(SimpanReturJual(c, r, Hari())); };
        return d;
    }

    std::optional<TDokumen> ReturBeli(TDokumen d) {
        // Only purchases this station has itself stored can be returned.
        const auto asal = Salah(m_dibeli);
        if (!asal)
            return std::nullopt;
        TReturBeli r;
        r.Tanggal = Hari();
        r.NoFaktur = asal->Dokumen;
        r.IdKaryawan = KARYAWAN;
        r.IdGudang = GUDANG;
        r.Memo = d.Penanda;
        r.IdUser = USER;
        r.Baris = {TBarisReturBeli{asal->KodeBarang, Decimal(1), PCS, QVariant()}};
        d.Tulis = [r](db::Connection& c) { return QVariant(SimpanReturPembelian(c, r)); };
        return d;
    }

    TDokumen Mutasi(TDokumen d) {
        TMutasiStok m;
        m.Tanggal = Hari();
        // True for one transfer in three. The second warehouse starts without opening stock, so
        // goods must on balance flow towards it before they can come back.
        const bool kembali = Acak(0, 2) == 0;
        m.IdGudangAsal = kembali ? GUDANG2 : GUDANG;
        m.IdGudangTujuan = kembali ? GUDANG : GUDANG2;
        m.Memo = d.Penanda;
        m.IdKaryawan = KARYAWAN;
        m.IdUser = USER;
        for (int i : Barang(Acak(1, 2)))
            m.Baris.push_back({KodeBarang(i), Decimal(Acak(1, 3)), PCS});
        d.Tulis = [m](db::Connection& c) { return QVariant(SimpanMutasiStok(c, m)); };
        return d;
    }

    // A party settles its credit as a shop's collector asks: its oldest open
    // documents first, up to five in one payment, each whole but now and then the
    // last in part; so what is owed stays within the limits the shop set. (Told
    // Terbaru, the newest document alone.)
    std::optional<TDokumen> Lunasi(TDokumen d, db::Connection& c, const TSisiBayar& sisi,
                                   std::deque<TTagihan>& tagihan) {
        if (tagihan.empty())
            return std::nullopt;
        // Holds copies of the numbers, because Lupakan erases from tagihan while the loop below
        // still runs over them. With A of customer 22, B of 25 and C of 22 in the queue, the front
        // decides the party and A and C are chosen.
        std::vector<QString> nomor;
        if (m_terbaru)
            nomor.push_back(tagihan.back().Nomor);
        else
            for (const TTagihan& t : tagihan)
                if (t.Pihak == tagihan.front().Pihak && nomor.size() < 5)
                    nomor.push_back(t.Nomor);
        TDokBayar dok;
        std::vector<QString> lunas;
        for (const QString& no : nomor) {
            // The balance comes from the database, not from the queue, as returns or earlier part
            // payments may have lowered it. A document without a balance, or with nothing left to
            // pay, leaves the queue here.
            const std::optional<TSaldoFaktur> saldo = SaldoFaktur(c, sisi, no);
            if (!saldo || saldo->Sisa <= Decimal(0)) {
                Lupakan(tagihan, no);
                continue;
            }
            dok.IdPihak = saldo->IdPihak;
            dok.Alokasi.push_back(TAlokasi{no, saldo->Sisa});
            lunas.push_back(no);
        }
        // Everything chosen was already settled. Those entries are gone now, so the next call
        // moves on to other documents.
        if (dok.Alokasi.empty())
            return std::nullopt;
        // In one case of four the last document is paid only in part. With 5000 and 2860 open, the
        // payment is 5000 + 1000 = 6000 and 1860 stays owed.
        if (Acak(0, 3) == 0 && dok.Alokasi.back().Jumlah > Decimal(1000)) {
            dok.Alokasi.back().Jumlah = Decimal(1000);
            // The last entry of lunas belongs to the last allocation, as both lists grow together.
            // Removing it keeps the partly paid document in the queue.
            lunas.pop_back();
        }
        // Summed after the possible cut, so that the single cash payment equals the allocations.
        Decimal jumlah;
        for (const TAlokasi& a : dok.Alokasi)
            jumlah += a.Jumlah;
        dok.Tanggal = Hari();
        dok.Memo = d.Penanda;
        dok.CaraBayar = {TCaraBayar{jumlah, QStringLiteral("Cash"), {}, Hari(), {}}};
        // The lambda keeps a pointer, so the side object must live until the document is written.
        const TSisiBayar* s = &sisi;
        d.Tulis = [s, dok](db::Connection& c) { return QVariant(SimpanBayar(c, *s, dok).Id); };
        // Compares addresses, which relies on SisiPiutang returning the same object at each call.
        const bool piutang = &sisi == &SisiPiutang();
        // Documents leave the queue only once the payment is stored, so a failed save leaves them
        // to be settled later. Until this has run, another settlement built for the same side may
        // choose the same documents.
        d.Tersimpan = [this, piutang, &tagihan, lunas](const QVariant& key) {
            for (const QString& no : lunas)
                Lupakan(tagihan, no);
            if (piutang)
                Ingat(m_penerimaan, key.toString());
        };
        return d;
    }
    static void Lupakan(std::deque<TTagihan>& tagihan, const QString& nomor) {
        // Keeps the order of the remaining entries, so the front is still the oldest.
        std::erase_if(tagihan, [&](const TTagihan& t) { return t.Nomor == nomor; });
    }

    TDokumen Kas(TDokumen d) {
        TKas k;
        k.Tanggal = QDateTime(Hari(), QTime::currentTime());
        k.Keluar = Acak(0, 1);
        // Whole thousands, from 1000 to 50000.
        k.Nominal = Decimal(Acak(1, 50) * 1000);
        k.Keterangan = d.Penanda;
        // One of the two transaction items SiapkanToko provides.
        k.IdItemTransaksi = Acak(1, 2);
        k.IdUser = USER;
        d.Tulis = [k](db::Connection& c) { return QVariant(SimpanKas(c, k).Nomor); };
        return d;
    }

    TDokumen Penyesuaian(TDokumen d) {
        TPenyesuaianStok p;
        p.Tanggal = Hari();
        p.IdTipe = 2;
        p.Memo = d.Penanda;
        p.IdKaryawan = KARYAWAN;
        p.IdUser = USER;
        const int i = Barang(1).front();
        p.Baris = {TBarisPenyesuaian{KodeBarang(i), GUDANG, QStringLiteral("Barang %1").arg(i), Decimal(1),
                                     PCS, HargaPokok(i), QString(), QDate()}};
        // The line holds one piece, so its cost is the whole total. A different quantity would
        // have to change both.
        p.Total = HargaPokok(i);
        d.Tulis = [p](db::Connection& c) { return QVariant(SimpanPenyesuaianStok(c, p, Hari())); };
        return d;
    }

    int m_nomor;
    // The highest item number to draw; it must not exceed the item count given to SiapkanToko.
    int m_barang;
    bool m_terbaru;
    // Seeded by the caller, so the same seed and the same order of calls repeat the same draws as
    // long as the database answers alike.
    QRandomGenerator m_acak;
    int m_urut = 0;
    std::deque<TBarisTersimpan> m_dijual, m_dibeli;
    std::deque<QString> m_faktur, m_penerimaan;
    // Without a size limit, in the order stored; entries leave only through Lupakan.
    std::deque<TTagihan> m_tagihanJual, m_tagihanBeli;
};

} // namespace beban
