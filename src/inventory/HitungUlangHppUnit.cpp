/*
 * Rebuilds the cost layers, their usage, the shortfall rows and the running stock from a chosen
 * day on, by undoing what the range did to older rows and replaying the posted documents.
 * PenyesuaianHPP drives it in one transaction: it locks the items, finds the last day to replay,
 * clears the range, replays each day kind by kind, then recomputes stokakhir. Clearing has to read
 * the range's rows before deleting them, because they alone tell what older layers gave. The
 * replay reads documents into TDokUlang and hands their lines to the cost functions, in an order
 * that puts a day's receipts before its sales.
 */
#include "inventory/HitungUlangHppUnit.h"
#include "inventory/BacaSql.h"
#include "inventory/LangkahHppUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/KsSQL.h"
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <map>
#include <tuple>

const QString SPenyesuaianTanya = QStringLiteral(" Anda yakin akan melakukan penyesuaian?? ");
const QString SPenyesuaianBerhasil = QStringLiteral("Penyesuaian berhasil");
const QString SPenyesuaianGagal = QStringLiteral("Penyesuaian gagal");
const QString SPenyesuaianDipakai =
    QStringLiteral("Penyesuaian gagal\r\nData stok sedang dipakai di komputer lain");
const QString SPenyesuaianDibatalkan = QStringLiteral("Penyesuaian dibatalkan");

namespace {
using stokdb::Baca;

// Codes are compared in memory trimmed and in upper case, so " ab1" and "AB1" meet under one key.
// Use it for lookups only: rows are written back under the text read from the table.
QString Kunci(const QString& kode) {
    return kode.trimmed().toUpper();
}

// A layer by its key: document, item, warehouse.
using KunciLapisan = std::tuple<QString, QString, int>;
using Pengembalian = std::map<KunciLapisan, std::array<Decimal, 2>>; // {qtypakai, qtypakaidulu} to take off

// ---- clearing the range ----

// Slices of the range go back to the older layers they took from. A slice
// without its warehouse is a purchase return's (its return's warehouse) or a
// consignment intake's (any layer of its document and item).
void KembalikanPotonganRentang(db::Connection& conn, const QString& dari, Pengembalian& kembali) {
    // The column enums follow the SELECT lists by position, so a column added to a query must be
    // added at the same place here.
    enum KolomP { pNoTrans, pKode, pGudang, pQty };
    // The warehouse falls back to -1 when neither the slice nor a purchase return names one, and
    // the loop below takes a negative warehouse as "any". The slices are summed first, so each
    // document, item and warehouse draws on the older layers once.
    Baca p(conn,
           QStringLiteral("SELECT p.notrans, p.kodebarang, COALESCE(p.idgudang, rb.idgudang, -1), "
                          "SUM(p.qtypakai) FROM barang_hpp_pakai p "
                          "LEFT JOIN returbeli rb ON p.idgudang IS NULL AND rb.noreturbeli = p.notranspakai "
                          "WHERE p.tanggal >= %1 GROUP BY 1, 2, 3")
               .arg(dari));
    if (p.rows() == 0)
        return;
    struct Lap {
        QString NoTrans, Kode;
        int Gudang;
        // What the layer can still give back: it starts at the layer's qtypakai and shrinks as
        // slices are returned, so several slices together cannot take qtypakai below zero.
        Decimal Sisa;
    };
    std::vector<Lap> lap;
    QHash<QString, std::vector<int>> perDok; // (document, item) -> its older layers
    enum KolomL { lNoTrans, lKode, lGudang, lQty };
    // DISTINCT keeps a layer from being read once per slice of its document, which would let it
    // give back the same quantity repeatedly. Layers with nothing used have nothing to return and
    // are left out.
    Baca l(conn, QStringLiteral("SELECT h.notrans, h.kodebarang, h.idgudang, h.qtypakai FROM barang_hpp h "
                                "JOIN (SELECT DISTINCT notrans FROM barang_hpp_pakai WHERE tanggal >= %1) p "
                                "ON p.notrans = h.notrans WHERE h.tanggal < %1 AND h.qtypakai > 0 "
                                "ORDER BY h.idgudang")
                     .arg(dari));
    for (int i = 0; i < l.rows(); ++i) {
        // The index is taken before the push_back on the next line, so it points at the layer
        // about to be added. Indexes are kept rather than pointers because lap may move its
        // elements as it grows.
        perDok[Kunci(l.teks(i, lNoTrans)) + QChar(0x1f) + Kunci(l.teks(i, lKode))].push_back(int(lap.size()));
        lap.push_back({l.teks(i, lNoTrans), l.teks(i, lKode), l.bulat(i, lGudang), l.desimal(i, lQty)});
    }
    for (int i = 0; i < p.rows(); ++i) {
        const auto it = perDok.constFind(Kunci(p.teks(i, pNoTrans)) + QChar(0x1f) + Kunci(p.teks(i, pKode)));
        if (it == perDok.constEnd())
            continue; // a layer of the range: it goes whole
        const int gudang = p.bulat(i, pGudang);
        Decimal q = p.desimal(i, pQty);
        for (int li : *it) {
            Lap& y = lap[size_t(li)];
            if (q <= Decimal(0))
                break;
            if (gudang >= 0 && y.Gudang != gudang)
                continue;
            // A slice can spread over several layers. With 5 to return, no warehouse, and layers
            // that have 3 and 4 used, the first gets 3 back and the second 2.
            const Decimal x = std::min(q, y.Sisa);
            if (x <= Decimal(0))
                continue;
            y.Sisa -= x;
            q -= x;
            // Slot 0 is qtypakai and slot 1, filled by KembalikanPenyelesaianRentang, is
            // qtypakaidulu. Both functions key by the text read from barang_hpp, so the two
            // amounts of one layer meet in one entry and are written as one row.
            kembali[{y.NoTrans, y.Kode, y.Gudang}][0] += x;
        }
    }
}

// Settlement across the range's edge. Per item and warehouse, what the range's
// layers settled less what was settled of the range's unsettled rows is, when
// positive, settlement the range's receipts made of older rows (they become
// unsettled again, newest first) and, when negative, settlement older layers made
// of the range's rows (taken off those layers, newest first). A remainder that
// the warehouse cannot take goes to the item's other warehouses.
void KembalikanPenyelesaianRentang(db::Connection& conn, const QString& dari, Pengembalian& kembaliLapisan) {
    struct Net {
        QString Kode;
        int Gudang = 0;
        Decimal Qty;
    };
    std::map<std::pair<QString, int>, Net> net;
    {
        // Layers count positive and shortfall rows negative. If the range's layers settled 10 and
        // 6 was settled of the range's shortfalls, the net is 4 and older shortfalls reopen by 4;
        // with 3 and 8 it is -5 and older layers get 5 back. A shortfall without a warehouse
        // counts under warehouse 0, here and in the later read of older rows.
        Baca r(conn,
               QStringLiteral("SELECT kodebarang, idgudang, SUM(qtypakaidulu), 0 FROM barang_hpp "
                              "WHERE tanggal >= %1 AND qtypakaidulu > 0 GROUP BY kodebarang, idgudang "
                              "UNION ALL SELECT kodebarang, IFNULL(idgudang, 0), 0, SUM(qtydisesuaikan) "
                              "FROM barang_hpp_minus WHERE tanggal >= %1 AND qtydisesuaikan > 0 "
                              "GROUP BY kodebarang, idgudang")
                   .arg(dari));
        for (int i = 0; i < r.rows(); ++i) {
            Net& n = net[{Kunci(r.teks(i, 0)), r.bulat(i, 1)}];
            n.Kode = r.teks(i, 0);
            n.Gudang = r.bulat(i, 1);
            n.Qty += r.desimal(i, 2) - r.desimal(i, 3);
        }
    }
    // A net of exactly zero goes in neither list, so an item whose nets are all zero causes no
    // read of older rows.
    QStringList kodeMinus, kodeLapisan;
    for (const auto& [k, n] : net) {
        if (n.Qty > Decimal(0))
            kodeMinus << QuotedSQL(n.Kode);
        else if (n.Qty < Decimal(0))
            kodeLapisan << QuotedSQL(n.Kode);
    }
    using Lama = TBukaLagi;
    // Older rows holding settled quantity, newest first.
    auto baca = [&](const QString& sql, const QStringList& kode) {
        std::vector<Lama> out;
        // Codes go to the server 500 at a time. An item's code sits in one batch, so its rows stay
        // newest first in out even though the batches are simply appended.
        for (int i = 0; i < kode.size(); i += 500) {
            // Both values are filled in by one arg call, so a percent sign inside an item code is
            // not taken for a marker.
            Baca r(conn, sql.arg(dari, kode.mid(i, 500).join(QLatin1Char(','))));
            for (int j = 0; j < r.rows(); ++j)
                out.push_back({r.teks(j, 0), r.teks(j, 1), r.bulat(j, 2), r.desimal(j, 3), Decimal()});
        }
        return out;
    };
    // Shares the nets of one sign out over the older rows. Sisa is what a row can still give and
    // Buka what has been taken from it; both persist across nets, so two warehouses of an item
    // cannot take the same quantity twice.
    auto bagi = [&](std::vector<Lama>& lama, bool positif) {
        for (const auto& [k, n] : net) {
            if (positif ? n.Qty <= Decimal(0) : n.Qty >= Decimal(0))
                continue;
            Decimal sisa = positif ? n.Qty : -n.Qty;
            // The first pass takes rows of the net's own warehouse, the second those of the
            // others. For a net of 5 with own rows of 2 and 1 and a foreign row of 4, Buka becomes
            // 2, 1 and 2.
            for (const bool sendiri : {true, false})
                for (Lama& m : lama) {
                    if (sisa <= Decimal(0))
                        break;
                    if (Kunci(m.Kode) != k.first || (m.Gudang == n.Gudang) != sendiri)
                        continue;
                    const Decimal x = std::min(sisa, m.Sisa);
                    if (x <= Decimal(0))
                        continue;
                    m.Sisa -= x;
                    m.Buka += x;
                    sisa -= x;
                }
        }
    };
    // An item can have a net in several warehouses. Without this its code could fall into two
    // batches and its rows be read twice, each copy with its full quantity to give.
    kodeMinus.removeDuplicates();
    kodeLapisan.removeDuplicates();
    if (!kodeMinus.isEmpty()) {
        std::vector<Lama> minus =
            baca(QStringLiteral(
                     "SELECT notrans, kodebarang, IFNULL(idgudang, 0), qtydisesuaikan FROM barang_hpp_minus "
                     "WHERE tanggal < %1 AND qtydisesuaikan > 0 AND kodebarang IN (%2) "
                     "ORDER BY tanggal DESC, notrans DESC, idgudang DESC"),
                 kodeMinus);
        bagi(minus, true);
        // The older shortfalls are reopened right here, while the amounts for older layers below
        // are only collected and wait for KosongkanRentang.
        BukaMinusLagi(conn, minus);
    }
    if (!kodeLapisan.isEmpty()) {
        std::vector<Lama> lap =
            baca(QStringLiteral("SELECT notrans, kodebarang, idgudang, qtypakaidulu FROM barang_hpp "
                                "WHERE tanggal < %1 AND qtypakaidulu > 0 AND kodebarang IN (%2) "
                                "ORDER BY tanggal DESC, notrans DESC, idgudang DESC"),
                 kodeLapisan);
        bagi(lap, false);
        for (const Lama& y : lap)
            if (y.Buka > Decimal(0))
                kembaliLapisan[{y.NoTrans, y.Kode, y.Gudang}][1] += y.Buka;
    }
}

// The range has no upper end: everything dated on Dari or later goes. The replay therefore has to
// run up to the date from AkhirPenyesuaianHPP, not just to the day the user chose.
void KosongkanRentang(db::Connection& conn, const QDate& Dari) {
    const QString dari = DateToSQL(QStringLiteral("yyyy-mm-dd"), Dari);
    Pengembalian kembali;
    KembalikanPotonganRentang(conn, dari, kembali);
    KembalikanPenyelesaianRentang(conn, dari, kembali);
    TKsSQL ubah;
    ubah.TableName = QStringLiteral("barang_hpp");
    // The row carries amounts to subtract, not new values: a layer with qtypakai 7 and a row of 3
    // ends at 4. A 0 in either slot leaves that column as it is. The layer holds stock again, so
    // its finished mark and date are cleared.
    ubah.SetOnDuplicate("qtypakai = qtypakai - VALUES(qtypakai), qtypakaidulu = qtypakaidulu - "
                        "VALUES(qtypakaidulu), habis = 0, tglhabis = NULL");
    for (const auto& [k, v] : kembali)
        ubah.AddRow({{QStringLiteral("notrans"), std::get<0>(k)},
                     {QStringLiteral("kodebarang"), std::get<1>(k)},
                     {QStringLiteral("idgudang"), std::get<2>(k)},
                     {QStringLiteral("qtypakai"), v[0]},
                     {QStringLiteral("qtypakaidulu"), v[1]},
                     {QStringLiteral("habis"), 0},
                     {QStringLiteral("tglhabis"), QVariant()}});
    UbahBaris(conn, ubah);
    // The deletes come last, since both functions above work out the returns from these rows.
    conn.execute(QStringLiteral("DELETE FROM barang_hpp_pakai WHERE tanggal >= %1").arg(dari));
    conn.execute(QStringLiteral("DELETE FROM barang_hpp_minus WHERE tanggal >= %1").arg(dari));
    conn.execute(QStringLiteral("DELETE FROM barang_hpp WHERE tanggal >= %1").arg(dari));
}

// ---- replay ----

enum NJenisUlang { juPenyesuaian, juPembelian, juMutasi, juReturJual, juPenjualan, juReturBeli };

// One posted document of a day with its lines as its posting reads them.
struct TDokUlang {
    QString No;
    // Stays 0 for the other kinds, whose queries select a literal 0 here.
    int Tujuan = 0; // a transfer's destination
    // Baris, Harga and NoUrut run in parallel: entry i of each belongs to the same line, and
    // BacaHari pushes to all three together.
    std::vector<TBarisStok> Baris;
    std::vector<QByteArray> Harga; // the layer price per line unit, as its stock-card procedure takes it
    std::vector<int> NoUrut;
    // True as soon as one line of the purchase is a trade-in; it then applies to the whole
    // document.
    bool TukarTambah = false;
};

// The posted documents of one kind dated on one day, lines and unit factors in
// one read, in the order they are replayed.
std::vector<TDokUlang> BacaHari(db::Connection& conn, NJenisUlang j, const QDate& hari) {
    struct Info {
        const char *Kepala, *Detail, *Kunci, *Gudang, *Tujuan, *Harga, *NoUrut, *Urutan;
        const char* TukarTambah = "0"; // a sales invoice's trade-in purchase
    };
    // Indexed by NJenisUlang, so the rows must stay in the order of that enum. The texts go into
    // the query as they are and must not contain percent markers, because a second arg call runs
    // over the filled text.
    static const Info info[] = {
        {"stoktaking", "stoktaking_detail", "nostoktaking", "d.idgudang", "0", "d.harga", "d.nourut",
         "h.nostoktaking, d.nourut"},
        {"beli", "belidetail", "nofaktur", "h.idgudang", "0",
         "d.hargabeli - d.disknominal - d.disknilai - d.diskabcnominal", "d.nourut", "h.nofaktur, d.nourut",
         "d.status = 'TT'"},
        {"mutasistok", "mutasistok_detail", "nomutasistok", "h.idgudang_asal", "h.idgudang_tujuan", "0", "0",
         "h.nomutasistok, d.kodebarang"},
        // At the cost the goods left with, as the return's stock-card procedure takes
        // it: the first sale line of the item, per base unit, in the return line's unit.
        {"returjual", "returjual_detail", "noreturjual", "h.idgudangretur", "0",
         "ROUND((SELECT jd.hargapokok / IFNULL(NULLIF((SELECT MAX(k.jumlahkonv * k.jumlahasli) "
         "FROM barang_satuan k JOIN barang g ON g.kodebarang = k.kodebarang "
         "WHERE k.kodebarang = jd.kodebarang AND k.idsatuan_konv = jd.idsatuan "
         "AND IFNULL(g.idsatuan, -1) <> jd.idsatuan), 0), 1) "
         "FROM jualdetail jd WHERE jd.nonota = h.nonota AND jd.kodebarang = d.kodebarang "
         "ORDER BY jd.nourut LIMIT 1), 4) * IFNULL(NULLIF(s.jumlahkonv * s.jumlahasli, 0), 1)",
         "0", "h.noreturjual, d.kodebarang"},
        {"jual", "jualdetail", "nonota", "h.idgudang", "0", "0", "d.nourut", "h.tanggal, h.nonota, d.nourut"},
        {"returbeli", "returbeli_detail", "noreturbeli", "h.idgudang", "0", "0", "0",
         "h.noreturbeli, d.kodebarang"},
    };
    // The day is read as a half-open span, from its midnight up to the next, so documents with a
    // time of day are included.
    const Info& f = info[j];
    enum Kolom { kNo, kKode, kGudang, kQty, kSatuan, kFaktor, kHarga, kNoUrut, kTujuan, kTukarTambah };
    // The stock-card procedures convert the same way (a unit without a conversion
    // row, or with a factor of 0, counts 1).
    Baca r(conn,
           QStringLiteral(
               "SELECT h.%3, d.kodebarang, %4, d.qty, d.idsatuan, "
               "IFNULL(NULLIF(s.jumlahkonv * s.jumlahasli, 0), 1), IFNULL(%5, 0), %6, %7, %11 "
               "FROM %1 h JOIN %2 d ON d.%3 = h.%3 "
               "LEFT JOIN barang b ON b.kodebarang = d.kodebarang "
               "LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan "
               "AND IFNULL(b.idsatuan, -1) <> s.idsatuan_konv "
               "WHERE h.posting = 1 AND h.tanggal >= %8 AND h.tanggal < %9 ORDER BY %10")
               .arg(QLatin1String(f.Kepala), QLatin1String(f.Detail), QLatin1String(f.Kunci),
                    QLatin1String(f.Gudang), QLatin1String(f.Harga), QLatin1String(f.NoUrut),
                    QLatin1String(f.Tujuan), DateToSQL(QStringLiteral("yyyy-mm-dd"), hari),
                    DateToSQL(QStringLiteral("yyyy-mm-dd"), hari.addDays(1)))
               .arg(QLatin1String(f.Urutan), QLatin1String(f.TukarTambah)));
    std::vector<TDokUlang> dok;
    for (int i = 0; i < r.rows(); ++i) {
        const QString no = r.teks(i, kNo);
        // A new document starts where the number changes, which works only while each Urutan keeps
        // a document's lines together. A document enters the list with its first line, so Baris is
        // not empty in what this returns.
        if (dok.empty() || dok.back().No != no) {
            dok.push_back({});
            dok.back().No = no;
            dok.back().Tujuan = r.bulat(i, kTujuan);
        }
        TDokUlang& d = dok.back();
        TBarisStok b;
        b.KodeBarang = r.teks(i, kKode);
        b.IdGudang = r.bulat(i, kGudang);
        b.Qty = r.desimal(i, kQty);
        b.IdSatuan = r.bulat(i, kSatuan);
        // A line without a unit counts as base units whatever the join found.
        b.Faktor = b.IdSatuan == 0 ? Decimal(1) : r.desimal(i, kFaktor);
        d.Baris.push_back(b);
        d.Harga.push_back(r.mentah(i, kHarga));
        d.NoUrut.push_back(r.bulat(i, kNoUrut));
        d.TukarTambah = d.TukarTambah || r.bulat(i, kTukarTambah) != 0;
    }
    return dok;
}

// The layers a receiving document's stock-card procedure makes: one per line (a
// purchase line replaces an earlier one of the same item, other documents add
// theirs, and take only lines that receive).
void BuatLapisan(db::Connection& conn, const TDokUlang& d, const QDate& hari, bool ganti) {
    // The base quantity and the cost per base unit as the server computes them.
    TKsSQL lapisan;
    lapisan.TableName = QStringLiteral("barang_hpp");
    // With lines of 3 and 2 of one item, a purchase ends with a layer of 2 at the second line's
    // cost, other documents with a layer of 5 at the first line's cost.
    if (ganti)
        lapisan.SetOnDuplicate("tanggal = VALUES(tanggal), qtybrg = VALUES(qtybrg), "
                               "hpp = VALUES(hpp), qtypakai = 0, habis = 0");
    else
        lapisan.SetOnDuplicate("qtybrg = qtybrg + VALUES(qtybrg), qtypakai = 0, habis = 0");
    for (size_t i = 0; i < d.Baris.size(); ++i) {
        const TBarisStok& b = d.Baris[i];
        // Such a line makes no layer, but Ulang still passes it on with the others to the cost
        // function that follows.
        if (!ganti && b.QtyDasar() <= Decimal(0))
            continue;
        // Quantity is multiplied and price divided by the same factor, which keeps the line's
        // value: 2 boxes of 12 at 60000 become 24 base units at 5000. BacaHari turns a factor of 0
        // into 1, so the division holds.
        const TSqlLiteral f = FloatToSQL(b.Faktor);
        lapisan.AddRow(
            {{QStringLiteral("notrans"), d.No},
             {QStringLiteral("kodebarang"), b.KodeBarang},
             {QStringLiteral("tanggal"), hari},
             {QStringLiteral("qtybrg"), CodeSQL("%1 * %2", FloatToSQL(b.Qty), f)},
             {QStringLiteral("qtypakai"), 0},
             {QStringLiteral("qtypakaidulu"), 0},
             {QStringLiteral("hpp"),
              CodeSQL("%1 / %2", ServerNumberSQL(d.Harga[i].isEmpty() ? QByteArray("0") : d.Harga[i]), f)},
             {QStringLiteral("habis"), 0},
             {QStringLiteral("idgudang"), b.IdGudang}});
    }
    lapisan.ExecInsert(conn);
}

// Sales lines' costs wait for the end of the day's sales: nothing replayed reads
// them, and one statement then writes the lines of many sales.
void Ulang(db::Connection& conn, NJenisUlang j, const TDokUlang& d, const QDate& hari, const QString& metode,
           std::vector<THargaPokokJual>& hargaJual) {
    switch (j) {
    case juPenyesuaian:
        BuatLapisan(conn, d, hari, false);
        BiayaPenyesuaian(conn, d.No, hari, hari, d.Baris);
        break;
    case juPembelian:
        BuatLapisan(conn, d, hari, true);
        if (!d.TukarTambah) // trade-in goods settle no shortfall, as their posting
            BiayaPenerimaan(conn, d.No, hari, d.Baris);
        break;
    case juMutasi:
        // The source warehouse is a header column, the same on each line, so the first line can
        // speak for the document.
        PostingHppMutasi(conn, d.No, hari, d.Baris.front().IdGudang, d.Tujuan, d.Baris);
        break;
    case juReturJual:
        BuatLapisan(conn, d, hari, false);
        BiayaPenerimaan(conn, d.No, hari, d.Baris);
        break;
    case juPenjualan: {
        // The line numbers go along because an item can stand on several lines of one sale. The
        // results are only collected here; PenyesuaianHPP writes them.
        std::vector<THargaPokokJual> h = HitungBiayaJual(conn, d.No, hari, d.Baris, d.NoUrut, metode);
        hargaJual.insert(hargaJual.end(), std::make_move_iterator(h.begin()),
                         std::make_move_iterator(h.end()));
        break;
    }
    case juReturBeli:
        BiayaReturBeli(conn, d.No, hari, d.Baris);
        break;
    }
}

// Stock is what is left in open layers less the unsettled shortfalls. A layer of 10 with 4 used
// and 1 settled gives 5; a shortfall of 3 with 1 settled takes off 2, leaving 3. The zero rows
// from barang_stok and stokakhir bring in pairs with neither, so their old figure is overwritten
// with 0 instead of staying.
void BangunStokAkhir(db::Connection& conn) {
    conn.execute(QStringLiteral(
        "INSERT INTO stokakhir (kodebarang, idgudang, stok) "
        "SELECT x.kodebarang, x.idgudang, SUM(x.stok) FROM ("
        "SELECT kodebarang, idgudang, 0 stok FROM barang_stok WHERE idgudang IS NOT NULL "
        "UNION ALL SELECT kodebarang, idgudang, 0 FROM stokakhir "
        "UNION ALL SELECT kodebarang, idgudang, SUM(qtybrg - qtypakai - qtypakaidulu) FROM barang_hpp "
        "WHERE habis = 0 GROUP BY kodebarang, idgudang "
        "UNION ALL SELECT kodebarang, idgudang, -SUM(qtypakai - qtydisesuaikan) FROM barang_hpp_minus "
        "WHERE disesuaikan = 0 AND idgudang IS NOT NULL GROUP BY kodebarang, idgudang) x "
        "GROUP BY x.kodebarang, x.idgudang ON DUPLICATE KEY UPDATE stok = VALUES(stok)"));
}

} // namespace

// The later of Sampai and the newest date among posted documents and cost rows. With Sampai on 31
// March and a posted sale on 4 April the answer is 4 April; without those extra days the sale's
// cost rows would be cleared and not rebuilt.
QDate AkhirPenyesuaianHPP(db::Connection& conn, const QDate& Sampai) {
    Baca r(conn, QStringLiteral("SELECT MAX(t) FROM ("
                                "SELECT DATE(MAX(tanggal)) t FROM stoktaking WHERE posting = 1 "
                                "UNION ALL SELECT DATE(MAX(tanggal)) FROM beli WHERE posting = 1 "
                                "UNION ALL SELECT DATE(MAX(tanggal)) FROM mutasistok WHERE posting = 1 "
                                "UNION ALL SELECT DATE(MAX(tanggal)) FROM returjual WHERE posting = 1 "
                                "UNION ALL SELECT DATE(MAX(tanggal)) FROM jual WHERE posting = 1 "
                                "UNION ALL SELECT DATE(MAX(tanggal)) FROM returbeli WHERE posting = 1 "
                                "UNION ALL SELECT MAX(tanggal) FROM barang_hpp "
                                "UNION ALL SELECT MAX(tanggal) FROM barang_hpp_pakai "
                                "UNION ALL SELECT MAX(tanggal) FROM barang_hpp_minus) x"));
    // The first ten characters are the date, with any time cut off. When all the tables are empty
    // MAX is NULL, the date is invalid and Sampai is returned.
    const QDate terbaru = r.rows() ? QDate::fromString(r.teks(0, 0).left(10), Qt::ISODate) : QDate();
    return terbaru.isValid() && terbaru > Sampai ? terbaru : Sampai;
}

THasilPenyesuaianHPP PenyesuaianHPP(db::Connection& conn, const QDate& Dari, const QDate& Sampai,
                                    const QString& MetodeHPP, const FKemajuanHpp& Kemajuan) {
    // The rebuild must commit or fail as one unit of its own, so it does not join a caller's
    // transaction as the stock documents do.
    if (conn.inTransaction())
        throw db::DbError(0, QStringLiteral("PenyesuaianHPP: a transaction is already open"));
    db::Transaction t(conn);
    // Every stock writer locks its items first: holding them all keeps the layers
    // still while they are rebuilt, and not waiting tells the user at once.
    try {
        conn.execute(QStringLiteral("SELECT kodebarang FROM barang ORDER BY kodebarang FOR UPDATE NOWAIT"));
    } catch (const db::DbError& e) {
        // MySQL's codes for a lock wait timeout, a lock refused under NOWAIT and a deadlock. All
        // three mean someone else holds items, so the user gets the busy message; other errors
        // pass through unchanged.
        if (e.code() == 1205 || e.code() == 3572 || e.code() == 1213)
            RaiseRefusal(SPenyesuaianDipakai);
        throw;
    }
    THasilPenyesuaianHPP hasil;
    // With Dari after Sampai nothing is cleared or replayed, but the running stock is still
    // recomputed from the layers as they are.
    if (Dari <= Sampai) {
        // Must run before the clearing, because it also looks at dates in the cost tables that
        // KosongkanRentang deletes.
        hasil.Akhir = AkhirPenyesuaianHPP(conn, Sampai);
        KosongkanRentang(conn, Dari);
        TKemajuanHpp k;
        // Both ends count: from 1 to 3 March daysTo gives 2, so 3 days are replayed.
        k.JumlahHari = int(Dari.daysTo(hasil.Akhir)) + 1;
        for (QDate hari = Dari; hari <= hasil.Akhir; hari = hari.addDays(1)) {
            ++k.Hari;
            // The order within a day is by kind, not by time: what brings or moves stock comes
            // first, so a sale finds the goods received the same day even if it was entered
            // earlier.
            for (const NJenisUlang j :
                 {juPenyesuaian, juPembelian, juMutasi, juReturJual, juPenjualan, juReturBeli}) {
                const std::vector<TDokUlang> dok = BacaHari(conn, j, hari);
                k.JumlahDokumen = int(dok.size());
                k.Dokumen = 0;
                std::vector<THargaPokokJual> hargaJual;
                for (const TDokUlang& d : dok) {
                    // Asked before each document; an empty Kemajuan means no progress display and
                    // no cancelling. The exception leaves before t.commit(), so a cancelled run is
                    // not committed.
                    if (Kemajuan && !Kemajuan(k))
                        throw EPenyesuaianBatal();
                    Ulang(conn, j, d, hari, MetodeHPP, hargaJual);
                    ++k.Dokumen;
                    ++hasil.JumlahDokumen;
                }
                // Called for each kind, though only sales fill the list, so it has to accept an
                // empty one.
                TulisHargaPokokJual(conn, hargaJual);
            }
            // Asked once more after each day, so days without documents also move the progress on
            // and can be cancelled.
            if (Kemajuan && !Kemajuan(k))
                throw EPenyesuaianBatal();
        }
    }
    // Comes after the last day, since it sums the layers and shortfalls in their final state.
    BangunStokAkhir(conn);
    t.commit();
    return hasil;
}
