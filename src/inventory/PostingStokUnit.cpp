#include "inventory/PostingStokUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/LangkahHppUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/KsErrors.h"
#include <QHash>
#include <QSet>
#include <QStringList>

const QString SSudahDiposting = QStringLiteral("Transaksi sudah diposting");
const QString SSudahDiunposting = QStringLiteral("Transaksi belum diposting");
const QString SDokumenTidakAda = QStringLiteral("Data tidak ditemukan");
const QString SJualSudahDiproses =
    QStringLiteral("Penjualan %1 sudah diretur atau sudah ada penerimaannya, tidak dapat di unposting");
const QString SBeliSudahDiproses =
    QStringLiteral("Pembelian %1 sudah diretur atau sudah ada pembayarannya, tidak dapat di unposting");
const QString SBarangTT = QStringLiteral("Barang TT dapat dirubah melalui penjualan");

namespace {

// The tables and columns of one kind of document.
struct TInfoDokumen {
    QString Kepala;   // header table
    QString Detail;   // line table
    QString Kunci;    // document number column, in both
    int JenisKartu;   // stock-card kind its procedure writes
    QString Prosedur; // its stock-card procedure
    QString Gudang;   // header warehouse column ("" for adjustments: the lines carry theirs)
    QString Tujuan;   // a transfer's destination column
    QString Urutan;   // line order
    bool NoUrut;      // lines have `nourut`
};

const TInfoDokumen& Info(NDokumenStok j) {
    static const TInfoDokumen jual{"jual",     "jualdetail", "nonota",   jtPenjualan, "sp_kartu_stok_jual",
                                   "idgudang", "",           "d.nourut", true};
    static const TInfoDokumen beli{"beli",     "belidetail", "nofaktur", jtPembelian, "sp_kartu_stok_beli",
                                   "idgudang", "",           "d.nourut", true};
    static const TInfoDokumen taking{"stoktaking",
                                     "stoktaking_detail",
                                     "nostoktaking",
                                     jtPenyesuaian,
                                     "sp_kartu_stok_taking",
                                     "",
                                     "",
                                     "d.nourut",
                                     true};
    static const TInfoDokumen mutasi{"mutasistok",      "mutasistok_detail",    "nomutasistok",
                                     jtMutasiBarang,    "sp_kartu_stok_mutasi", "idgudang_asal",
                                     "idgudang_tujuan", "d.kodebarang",         false};
    static const TInfoDokumen returJual{"returjual",
                                        "returjual_detail",
                                        "noreturjual",
                                        jtReturJual,
                                        "sp_kartu_stok_returjual",
                                        "idgudangretur",
                                        "",
                                        "d.kodebarang",
                                        false};
    static const TInfoDokumen returBeli{
        "returbeli", "returbeli_detail", "noreturbeli", jtReturBeli, "sp_kartu_stok_returbeli", "idgudang",
        "",          "d.kodebarang",     false};
    switch (j) {
    case dkPenjualan:
        return jual;
    case dkPembelian:
        return beli;
    case dkPenyesuaian:
    case dkKonsinyasi:
        return taking;
    case dkMutasi:
        return mutasi;
    case dkReturJual:
        return returJual;
    case dkReturBeli:
        return returBeli;
    }
    return jual;
}

// The documents that carry a journal (`posting_ak`, `nojurnal`).
bool AdaJurnal(NDokumenStok j) {
    return j == dkPenjualan || j == dkPembelian || j == dkReturJual || j == dkReturBeli;
}

// The stored header: the values the posting needs and the flags it guards.
struct TKepala {
    bool Ada = false;
    QDate Tanggal;
    int IdGudang = 0, IdGudangTujuan = 0;
    QVariant Posting;         // as stored (may be NULL)
    QVariant PostingAk;       // documents with a journal: sales, purchases and their returns
    bool Diproses = false;    // a sale with a return or receipt, a purchase with a return or payment
    bool TukarTambah = false; // a purchase recorded by a sale's trade-in lines
    QString NoJurnal;
};

TKepala BacaKepala(db::Connection& conn, NDokumenStok j, const QString& no) {
    const TInfoDokumen& d = Info(j);
    enum Kolom { kTanggal, kGudang, kTujuan, kPosting, kPostingAk, kDiproses, kTukarTambah, kNoJurnal };
    const QString n = QuotedSQL(no);
    QString lain = QStringLiteral("NULL, 0, 0, NULL");
    if (j == dkPenjualan)
        lain = QStringLiteral("posting_ak, IFNULL(retur, 0) = 1 OR IFNULL(penerimaan, 0) = 1, 0, nojurnal");
    else if (j == dkPembelian)
        lain = QStringLiteral("posting_ak, IFNULL(retur, 0) = 1 OR IFNULL(pembayaran, 0) = 1, "
                              "EXISTS (SELECT 1 FROM belidetail WHERE nofaktur = %1 AND status = 'TT'), "
                              "nojurnal")
                   .arg(n);
    else if (AdaJurnal(j))
        lain = QStringLiteral("posting_ak, 0, 0, nojurnal");
    // Inside a transaction the header is the first row a posting locks: a second
    // station posting the same document waits here and then reads the flags as the
    // first one left them.
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT tanggal, %1, %2, posting, %3 FROM %4 WHERE %5 = %6%7")
                 .arg(d.Gudang.isEmpty() ? QStringLiteral("0") : d.Gudang,
                      d.Tujuan.isEmpty() ? QStringLiteral("0") : d.Tujuan, lain, d.Kepala, d.Kunci, n,
                      conn.inTransaction() ? QStringLiteral(" FOR UPDATE") : QString()));
    q.open();
    TKepala k;
    if (q.isEmpty())
        return k;
    k.Ada = true;
    k.Tanggal = QDate::fromString(QString::fromLatin1(q.rawValue(0, kTanggal).left(10)), Qt::ISODate);
    k.IdGudang = q.rawValue(0, kGudang).toInt();
    k.IdGudangTujuan = q.rawValue(0, kTujuan).toInt();
    k.Posting = q.value(0, kPosting);
    k.PostingAk = q.value(0, kPostingAk);
    k.Diproses = q.rawValue(0, kDiproses).toInt() != 0;
    k.TukarTambah = q.rawValue(0, kTukarTambah).toInt() != 0;
    k.NoJurnal = q.value(0, kNoJurnal).toString();
    return k;
}

// The lines of documents with their unit factors, read in one query: Gudang is
// the warehouse column or value, Syarat the condition on the lines `d`. Each line
// is its document's number and the line.
struct TBarisDokumen {
    QString NoTrans;
    TBarisStok Baris;
    int NoUrut = 0;
};
std::vector<TBarisDokumen> BacaBarisDokumen(db::Connection& conn, NDokumenStok j, const QString& gudang,
                                            const QString& gabung, const QString& syarat) {
    const TInfoDokumen& d = Info(j);
    enum Kolom { kNoTrans, kKode, kGudang, kQty, kSatuan, kFaktor, kNoUrut };
    // The stock-card procedures convert the same way (a unit without a conversion
    // row, or with a factor of 0, counts 1), so card, running stock and layers agree.
    db::Query q(&conn, true);
    q.setSql(QStringLiteral(
                 "SELECT d.%1, d.kodebarang, %2, d.qty, d.idsatuan, "
                 "IFNULL(NULLIF(s.jumlahkonv * s.jumlahasli, 0), 1), %3 FROM %4 d%5 "
                 "LEFT JOIN barang b ON b.kodebarang = d.kodebarang "
                 "LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan "
                 "AND IFNULL(b.idsatuan, -1) <> s.idsatuan_konv "
                 "WHERE %6 ORDER BY d.%1, %7")
                 .arg(d.Kunci, gudang, d.NoUrut ? QStringLiteral("d.nourut") : QStringLiteral("0"), d.Detail,
                      gabung, syarat, d.Urutan));
    q.open();
    std::vector<TBarisDokumen> baris;
    baris.reserve(size_t(q.rowCount()));
    for (int r = 0; r < q.rowCount(); ++r) {
        TBarisDokumen x;
        x.NoTrans = QString::fromUtf8(q.rawValue(r, kNoTrans));
        TBarisStok& b = x.Baris;
        b.KodeBarang = QString::fromUtf8(q.rawValue(r, kKode));
        b.IdGudang = q.rawValue(r, kGudang).toInt();
        const QByteArray qty = q.rawValue(r, kQty);
        b.Qty = qty.isEmpty() ? Decimal() : Decimal::fromUtf8(qty.constData(), std::size_t(qty.size()));
        b.IdSatuan = q.rawValue(r, kSatuan).toInt();
        const QByteArray f = q.rawValue(r, kFaktor);
        b.Faktor = Decimal::fromUtf8(f.constData(), std::size_t(f.size()));
        if (b.IdSatuan == 0)
            b.Faktor = Decimal(1);
        x.NoUrut = q.rawValue(r, kNoUrut).toInt();
        baris.push_back(std::move(x));
    }
    return baris;
}

// One document's lines with their unit factors.
std::vector<TBarisStok> BacaBaris(db::Connection& conn, NDokumenStok j, const QString& no, int gudangKepala,
                                  std::vector<int>* noUrut) {
    const TInfoDokumen& d = Info(j);
    std::vector<TBarisStok> baris;
    for (const TBarisDokumen& x : BacaBarisDokumen(
             conn, j, d.Gudang.isEmpty() ? QStringLiteral("d.idgudang") : QString::number(gudangKepala),
             QString(), QStringLiteral("d.%1 = %2").arg(d.Kunci, QuotedSQL(no)))) {
        baris.push_back(x.Baris);
        if (noUrut)
            noUrut->push_back(x.NoUrut);
    }
    return baris;
}

// The (item, warehouse) pairs a document's posting locks: a transfer's lines at
// both ends.
std::vector<TPasanganStok> PasanganDokumen(const TDokumenStok& d) {
    std::vector<TPasanganStok> p = PasanganStok(d.Baris);
    if (d.IdGudangTujuan != 0)
        for (const TBarisStok& b : d.Baris)
            p.push_back({b.KodeBarang, d.IdGudangTujuan});
    return p;
}

// A loaded document and what its posting action needs.
struct TMuat {
    TKepala Kepala;
    TDokumenStok Dokumen;
    std::vector<int> NoUrut;
};

TMuat Muat(db::Connection& conn, NDokumenStok j, const QString& no) {
    TMuat m;
    m.Kepala = BacaKepala(conn, j, no);
    if (!m.Kepala.Ada)
        RaiseRefusal(SDokumenTidakAda);
    m.Dokumen.NoTrans = no;
    m.Dokumen.Tanggal = m.Kepala.Tanggal;
    m.Dokumen.IdGudang = m.Kepala.IdGudang;
    m.Dokumen.IdGudangTujuan = m.Kepala.IdGudangTujuan;
    m.Dokumen.Baris = BacaBaris(conn, j, no, m.Kepala.IdGudang, &m.NoUrut);
    return m;
}

QString SamaDengan(const QVariant& v) {
    return v.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + QString::number(v.toInt());
}

// posting from 0 to 1 (Posting) or from 1 to 0, changing only the flags that
// belong to it, and only while they are still as read: a station that changed
// them first makes this a refusal.
void UbahPosting(db::Connection& conn, NDokumenStok j, const QString& no, const TKepala& k, bool Posting) {
    const TInfoDokumen& d = Info(j);
    const int sekarang = k.Posting.toInt();
    if (Posting && sekarang == 1)
        RaiseRefusal(SSudahDiposting);
    if (!Posting && sekarang != 1)
        RaiseRefusal(SSudahDiunposting);
    QString set = QStringLiteral("posting = %1").arg(Posting ? 1 : 0);
    QString syarat = QStringLiteral("posting") + SamaDengan(k.Posting);
    if (AdaJurnal(j)) {
        // A journal posting of the document does not survive a change of its posting.
        set += QStringLiteral(", posting_ak = 0");
        syarat += QStringLiteral(" AND posting_ak") + SamaDengan(k.PostingAk);
    }
    if (j == dkPenjualan || j == dkPembelian) {
        if (!Posting)
            syarat += j == dkPenjualan
                          ? QStringLiteral(" AND IFNULL(retur, 0) <> 1 AND IFNULL(penerimaan, 0) <> 1")
                          : QStringLiteral(" AND IFNULL(retur, 0) <> 1 AND IFNULL(pembayaran, 0) <> 1");
    }
    const qint64 n = conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4 AND %5")
                                      .arg(d.Kepala, set, d.Kunci, QuotedSQL(no), syarat));
    if (n == 1)
        return;
    // Another station got there between the read and the update: say what it did.
    const TKepala baru = BacaKepala(conn, j, no);
    if (!baru.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (baru.Posting.toInt() == (Posting ? 1 : 0))
        RaiseRefusal(Posting ? SSudahDiposting : SSudahDiunposting);
    if (!Posting && baru.Diproses)
        RaiseRefusal((j == dkPenjualan ? SJualSudahDiproses : SBeliSudahDiproses).arg(no));
    RaiseRefusal(
        QStringLiteral("Data %1 sudah diubah di komputer lain, tampilkan ulang data kemudian coba lagi")
            .arg(no));
}

// The steps every posting starts with: read, lock, the stock limit of the lines
// it takes out (BatasStok), and from a list the flag.
TMuat MulaiPosting(db::Connection& conn, NDokumenStok j, const QString& no, NAsalPosting asal,
                   bool batasStok = false) {
    TMuat m = Muat(conn, j, no);
    if (asal == apDaftar && j == dkPembelian && m.Kepala.TukarTambah)
        RaiseRefusal(SBarangTT);
    KunciStok(conn, PasanganDokumen(m.Dokumen));
    CekQtyKolom(conn, m.Dokumen.Baris);
    if (batasStok)
        CekStokKeluar(conn, m.Dokumen.Baris, SQtyMelebihiStok);
    if (asal == apDaftar)
        UbahPosting(conn, j, no, m.Kepala, true);
    conn.execute(QStringLiteral("CALL %1(%2)").arg(Info(j).Prosedur, QuotedSQL(no)));
    return m;
}

TMuat MulaiUnposting(db::Connection& conn, NDokumenStok j, const QString& no, bool dariPenjualan = false) {
    TMuat m = Muat(conn, j, no);
    if (j == dkPembelian && m.Kepala.TukarTambah && !dariPenjualan)
        RaiseRefusal(SBarangTT);
    if (m.Kepala.Posting.toInt() == 1 && m.Kepala.Diproses)
        RaiseRefusal((j == dkPenjualan ? SJualSudahDiproses : SBeliSudahDiproses).arg(no));
    KunciStok(conn, PasanganDokumen(m.Dokumen));
    UbahPosting(conn, j, no, m.Kepala, false);
    conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = %1 AND jenistransaksi = %2")
                     .arg(QuotedSQL(no))
                     .arg(Info(j).JenisKartu));
    return m;
}

std::vector<TBarisStok> DiGudang(std::vector<TBarisStok> baris, int gudang) {
    for (TBarisStok& b : baris)
        b.IdGudang = gudang;
    return baris;
}

void PostingTaking(db::Connection& conn, NDokumenStok j, const QString& no, const QDate& tanggalServer,
                   NAsalPosting asal) {
    db::Transaction t(conn);
    const TMuat m = MulaiPosting(conn, j, no, asal);
    UbahStokAkhir(conn, m.Dokumen.Baris, +1); // signed line quantities
    // Consignment intake too moves cost in its line's warehouse only: its card and
    // running stock move there, so layers of other warehouses are not its to take.
    BiayaPenyesuaian(conn, no, m.Dokumen.Tanggal, tanggalServer, m.Dokumen.Baris);
    t.commit();
}

// A document that only receives into its header's warehouse (a purchase, a sales
// return): stock in, then it settles earlier shortfalls; unposting takes both back.
void PostingPenerimaan(db::Connection& conn, NDokumenStok j, const QString& no, const QDate& tanggalServer,
                       NAsalPosting asal) {
    db::Transaction t(conn);
    const TMuat m = MulaiPosting(conn, j, no, asal);
    UbahStokAkhir(conn, m.Dokumen.Baris, +1);
    // Goods a customer trades in settle no earlier shortfall: their layer stays
    // whole, to be consumed by later sales.
    if (!(j == dkPembelian && m.Kepala.TukarTambah))
        BiayaPenerimaan(conn, no, tanggalServer, m.Dokumen.Baris);
    t.commit();
}

TKepala UnpostingPenerimaan(db::Connection& conn, NDokumenStok j, const QString& no,
                            bool dariPenjualan = false) {
    db::Transaction t(conn);
    const TMuat m = MulaiUnposting(conn, j, no, dariPenjualan);
    UbahStokAkhir(conn, m.Dokumen.Baris, -1);
    KembalikanHPPPakai(conn, no);
    t.commit();
    return m.Kepala;
}

void UnpostingTaking(db::Connection& conn, NDokumenStok j, const QString& no) {
    db::Transaction t(conn);
    const TMuat m = MulaiUnposting(conn, j, no);
    UbahStokAkhir(conn, m.Dokumen.Baris, -1);
    // Slices stored without a warehouse (consignment intake of older versions) go
    // back to any layer of their document and item.
    KembalikanHPPPakai(conn, no);
    t.commit();
}

} // namespace

// ---------------------------------------------------------------------------
// Sales

void PostingJual(db::Connection& conn, const QString& NoNota, const QString& MetodeHPP, NAsalPosting Asal,
                 bool BatasStok) {
    db::Transaction t(conn);
    const TMuat m = MulaiPosting(conn, dkPenjualan, NoNota, Asal, BatasStok);
    UbahStokAkhir(conn, m.Dokumen.Baris, -1);
    BiayaJual(conn, NoNota, m.Dokumen.Tanggal, m.Dokumen.Baris, m.NoUrut, MetodeHPP);
    t.commit();
}

void PostingJualBanyak(db::Connection& conn, const QStringList& NoNota, const QString& MetodeHPP,
                       bool BatasStok) {
    if (NoNota.isEmpty())
        return;
    db::Transaction t(conn);
    QStringList nomor;
    for (const QString& no : NoNota)
        nomor << QuotedSQL(no);
    const QString daftar = nomor.join(QLatin1Char(','));
    // 1. The headers, locked in ascending order before anything else, as each posting
    //    locks its own header first; each must be there and not yet posted.
    struct Kepala {
        QDate Tanggal;
        bool Posting = false;
    };
    QHash<QString, Kepala> kepala;
    {
        db::Query q(&conn, true);
        q.setSql(QStringLiteral("SELECT nonota, tanggal, IFNULL(posting, 0) FROM jual WHERE nonota IN (%1) "
                                "ORDER BY nonota FOR UPDATE")
                     .arg(daftar));
        q.open();
        for (int r = 0; r < q.rowCount(); ++r)
            kepala.insert(QString::fromUtf8(q.rawValue(r, 0)).toUpper(),
                          {QDate::fromString(QString::fromLatin1(q.rawValue(r, 1).left(10)), Qt::ISODate),
                           q.rawValue(r, 2).toInt() == 1});
    }
    QSet<QString> dilihat;
    for (const QString& no : NoNota) {
        const auto k = kepala.constFind(no.toUpper());
        if (k == kepala.constEnd())
            RaiseRefusal(SDokumenTidakAda);
        if (k->Posting || dilihat.contains(no.toUpper()))
            RaiseRefusal(SSudahDiposting);
        dilihat.insert(no.toUpper());
    }
    // 2. Their lines in one read, with the header's warehouse.
    QHash<QString, TPakaiDokumen> dokumen;
    QHash<QString, std::vector<int>> noUrut;
    std::vector<TBarisStok> semua;
    for (const TBarisDokumen& x : BacaBarisDokumen(conn, dkPenjualan, QStringLiteral("j.idgudang"),
                                                   QStringLiteral(" JOIN jual j ON j.nonota = d.nonota"),
                                                   QStringLiteral("d.nonota IN (%1)").arg(daftar))) {
        dokumen[x.NoTrans.toUpper()].Baris.push_back(x.Baris);
        noUrut[x.NoTrans.toUpper()].push_back(x.NoUrut);
        semua.push_back(x.Baris);
    }
    // 3. The running stock of every line's item, then the flags.
    KunciStok(conn, semua);
    CekQtyKolom(conn, semua);
    if (BatasStok)
        CekStokKeluar(conn, semua, SQtyMelebihiStok);
    const qint64 n = conn.execute(
        QStringLiteral(
            "UPDATE jual SET posting = 1, posting_ak = 0 WHERE nonota IN (%1) AND IFNULL(posting, 0) <> 1")
            .arg(daftar));
    if (n != NoNota.size())
        RaiseRefusal(SSudahDiposting);
    // 4. Each sale's stock card in the given order, then the running stock and the
    //    cost layers of all of them, consumed sale after sale.
    std::vector<TPakaiDokumen> pakai;
    for (const QString& no : NoNota) {
        conn.execute(QStringLiteral("CALL %1(%2)").arg(Info(dkPenjualan).Prosedur, QuotedSQL(no)));
        TPakaiDokumen d = dokumen.value(no.toUpper());
        d.Dokumen = TDokumenHPP{no, kepala.value(no.toUpper()).Tanggal, jtPenjualan};
        pakai.push_back(std::move(d));
    }
    UbahStokAkhir(conn, semua, -1);
    const std::vector<std::vector<THasilPakai>> hasil = PakaiHPPBanyak(conn, pakai);
    std::vector<THargaPokokJual> harga;
    for (size_t d = 0; d < pakai.size(); ++d) {
        const std::vector<Decimal> h = HargaPokokBaris(MetodeHPP, pakai[d].Baris, hasil[d]);
        const std::vector<int>& urut = noUrut[pakai[d].Dokumen.NoTrans.toUpper()];
        for (size_t i = 0; i < h.size(); ++i)
            harga.push_back({pakai[d].Dokumen.NoTrans, urut[i], pakai[d].Baris[i].KodeBarang, h[i]});
    }
    TulisHargaPokokJual(conn, harga);
    t.commit();
}

// The save's locks are what make these sound: outside its transaction they are gone.
std::vector<Decimal> PostingJualBiaya(db::Connection& conn, const TDokumenStok& Dokumen,
                                      const QString& MetodeHPP) {
    db::requireTransaction(conn, "PostingJualBiaya");
    return PakaiBiayaJual(conn, Dokumen.NoTrans, Dokumen.Tanggal, Dokumen.Baris, MetodeHPP);
}

void PostingJualStok(db::Connection& conn, const TDokumenStok& Dokumen) {
    db::requireTransaction(conn, "PostingJualStok");
    conn.execute(QStringLiteral("CALL %1(%2)").arg(Info(dkPenjualan).Prosedur, QuotedSQL(Dokumen.NoTrans)));
    UbahStokAkhir(conn, Dokumen.Baris, -1);
}

QString UnpostingJual(db::Connection& conn, const QString& NoNota) {
    db::Transaction t(conn);
    const TMuat m = MulaiUnposting(conn, dkPenjualan, NoNota);
    UbahStokAkhir(conn, m.Dokumen.Baris, +1);
    KembalikanHPPPakai(conn, NoNota);
    t.commit();
    return m.Kepala.NoJurnal;
}

// ---------------------------------------------------------------------------
// Purchases

void PostingBeli(db::Connection& conn, const QString& NoFaktur, const QDate& TanggalServer,
                 NAsalPosting Asal) {
    PostingPenerimaan(conn, dkPembelian, NoFaktur, TanggalServer, Asal);
}

QString UnpostingBeli(db::Connection& conn, const QString& NoFaktur) {
    return UnpostingPenerimaan(conn, dkPembelian, NoFaktur).NoJurnal;
}

void UnpostingBeliTukarTambah(db::Connection& conn, const QString& NoFaktur) {
    UnpostingPenerimaan(conn, dkPembelian, NoFaktur, true);
}

// ---------------------------------------------------------------------------
// Stock adjustments and consignment intake

void PostingPenyesuaian(db::Connection& conn, const QString& NoStokTaking, const QDate& TanggalServer,
                        NAsalPosting Asal) {
    PostingTaking(conn, dkPenyesuaian, NoStokTaking, TanggalServer, Asal);
}

void UnpostingPenyesuaian(db::Connection& conn, const QString& NoStokTaking) {
    UnpostingTaking(conn, dkPenyesuaian, NoStokTaking);
}

void PostingKonsinyasi(db::Connection& conn, const QString& NoStokTaking, const QDate& TanggalServer,
                       NAsalPosting Asal) {
    PostingTaking(conn, dkKonsinyasi, NoStokTaking, TanggalServer, Asal);
}

void UnpostingKonsinyasi(db::Connection& conn, const QString& NoStokTaking) {
    UnpostingTaking(conn, dkKonsinyasi, NoStokTaking);
}

// ---------------------------------------------------------------------------
// Transfers

void PostingMutasi(db::Connection& conn, const QString& NoMutasi, NAsalPosting Asal, bool BatasStok) {
    db::Transaction t(conn);
    const TMuat m = MulaiPosting(conn, dkMutasi, NoMutasi, Asal, BatasStok);
    const TDokumenStok& d = m.Dokumen;
    UbahStokAkhir(conn, DiGudang(d.Baris, d.IdGudangTujuan), +1);
    UbahStokAkhir(conn, d.Baris, -1);
    PostingHppMutasi(conn, NoMutasi, d.Tanggal, d.IdGudang, d.IdGudangTujuan, d.Baris);
    t.commit();
}

void UnpostingMutasi(db::Connection& conn, const QString& NoMutasi) {
    db::Transaction t(conn);
    const TMuat m = MulaiUnposting(conn, dkMutasi, NoMutasi);
    const TDokumenStok& d = m.Dokumen;
    UbahStokAkhir(conn, DiGudang(d.Baris, d.IdGudangTujuan), -1);
    UbahStokAkhir(conn, d.Baris, +1);
    KembalikanHPPPakai(conn, NoMutasi);
    t.commit();
}

// ---------------------------------------------------------------------------
// Returns

void PostingReturJual(db::Connection& conn, const QString& NoReturJual, const QDate& TanggalServer,
                      NAsalPosting Asal) {
    PostingPenerimaan(conn, dkReturJual, NoReturJual, TanggalServer, Asal);
}

QString UnpostingReturJual(db::Connection& conn, const QString& NoReturJual) {
    return UnpostingPenerimaan(conn, dkReturJual, NoReturJual).NoJurnal;
}

void PostingReturBeli(db::Connection& conn, const QString& NoReturBeli, NAsalPosting Asal, bool BatasStok) {
    db::Transaction t(conn);
    const TMuat m = MulaiPosting(conn, dkReturBeli, NoReturBeli, Asal, BatasStok);
    UbahStokAkhir(conn, m.Dokumen.Baris, -1);
    BiayaReturBeli(conn, NoReturBeli, m.Dokumen.Tanggal, m.Dokumen.Baris);
    t.commit();
}

QString UnpostingReturBeli(db::Connection& conn, const QString& NoReturBeli) {
    db::Transaction t(conn);
    const TMuat m = MulaiUnposting(conn, dkReturBeli, NoReturBeli);
    UbahStokAkhir(conn, m.Dokumen.Baris, +1);
    // Slices stored without a warehouse (before they carried theirs) go back to the
    // layers of the return's.
    KembalikanHPPPakai(conn, NoReturBeli, lgGudangBaris, m.Dokumen.IdGudang);
    t.commit();
    return m.Kepala.NoJurnal;
}
