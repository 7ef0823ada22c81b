#include "purchasing/PembelianUnit.h"
#include "finance/GLUnit.h"
#include "finance/PembayaranUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbError.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "purchasing/BeliSql.h"
#include "trade/OrderUnit.h"
#include "units/BatasKolom.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QFile>
#include <QStringList>
#include <stdexcept>

const QString SSupplierHarusDiisi = QStringLiteral("Supplier harus diisi");
const QString SBeliDiproses =
    QStringLiteral("Pembelian sudah diretur atau sudah ada pembayaran, tidak dapat di unposting");
const QString SDataSudahDigunakan = QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus");

static void initResources() {
    Q_INIT_RESOURCE(purchasing_sql);
}

QString SqlPembelian(const QString& name) {
    static const bool once = (initResources(), true);
    (void)once;
    QFile f(QStringLiteral(":/purchasing/sql/%1.sql").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::logic_error("missing statement " + name.toStdString());
    return QString::fromUtf8(f.readAll()).trimmed();
}

namespace {

QString Sql(const QString& name) {
    return SqlPembelian(name);
}

using db::lit::L;
QVariant Tgl(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

const Decimal Seratus(100);

// The stored state of a purchase, read under its row lock.
struct TKepalaBeli {
    bool Ada = false;
    int Posting = 0;
    bool Diproses = false; // a return or a payment of it
    bool TukarTambah = false;
};

TKepalaBeli KunciKepala(db::Connection& conn, const QString& no) {
    db::Query q(&conn, true);
    q.setSql(Sql(QStringLiteral("KunciBeli")));
    q.setParam(QStringLiteral("nofaktur"), no);
    q.open();
    TKepalaBeli k;
    if (q.isEmpty())
        return k;
    k.Ada = true;
    k.Posting = int(q.asInteger(QStringLiteral("posting")));
    k.Diproses = q.asInteger(QStringLiteral("retur")) == 1 || q.asInteger(QStringLiteral("pembayaran")) == 1;
    k.TukarTambah = q.asInteger(QStringLiteral("tt")) != 0;
    return k;
}

// The locked header of an action that expects it unposted (save, post, delete).
TKepalaBeli KunciBelumPosting(db::Connection& conn, const QString& no) {
    const TKepalaBeli k = KunciKepala(conn, no);
    if (!k.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (k.Posting == 1)
        RaiseRefusal(SSudahDiposting);
    return k;
}

std::vector<TPasanganStok> Pasangan(const std::vector<TBarisBeli>& baris, int gudang) {
    std::vector<TPasanganStok> p;
    p.reserve(baris.size());
    for (const TBarisBeli& b : baris)
        p.push_back({b.KodeBarang, gudang});
    return p;
}

// The header's columns and values in the stored order; `nofaktur` first.
std::vector<std::pair<QString, QVariant>> KolomKepala(const TBeli& b, const QString& no,
                                                      const TTotalBeli& t) {
    std::vector<std::pair<QString, QVariant>> k{
        {QStringLiteral("nofaktur"), no},
        {QStringLiteral("nonota"), b.NoNota},
        {QStringLiteral("tanggal"), Tgl(b.Tanggal)},
        {QStringLiteral("idsupplier"), b.TukarTambah ? 0 : b.IdSupplier},
        {QStringLiteral("idkaryawan"), b.IdKaryawan},
        {QStringLiteral("idgudang"), b.IdGudang},
        {QStringLiteral("idtermin"), b.IdTermin},
        {QStringLiteral("jatuhtempo"), Tgl(b.JatuhTempo)},
        {QStringLiteral("subtotal"), QVariant::fromValue(t.Subtotal)},
        {QStringLiteral("diskpersen"), QVariant::fromValue(b.DiskPersen)},
        {QStringLiteral("disknominal"), QVariant::fromValue(t.DiskNominal)},
        {QStringLiteral("disknilai"), QVariant::fromValue(b.DiskNilai)},
        {QStringLiteral("diskabc"), b.DiskAbc.trimmed()},
        {QStringLiteral("diskabcnominal"), QVariant::fromValue(b.DiskAbcNominal)},
        {QStringLiteral("pajakpersen"), QVariant::fromValue(b.PajakPersen)},
        {QStringLiteral("pajaknominal"), QVariant::fromValue(t.PajakNominal)},
        {QStringLiteral("memo"), b.Memo},
        {QStringLiteral("iduser"), b.IdUser},
        {QStringLiteral("posting"), 1}};
    if (b.DenganAngkut)
        k.push_back({QStringLiteral("biayaangkut"), QVariant::fromValue(b.BiayaAngkut)});
    return k;
}

// What the purchase stores, against its columns before the first write: the
// header, the lines, and each line's cost per base unit as it becomes the item's
// last cost. An item code `barang` does not know is refused too.
void CekKolomBeli(db::Connection& conn, const TBeli& b, const std::vector<TBarisBeli>& baris,
                  const TTotalBeli& t) {
    CekTanggalDokumen(b.Tanggal);
    CekKolom(conn, QStringLiteral("beli"),
             IsiKolom(KolomKepala(b, QString(), t),
                      {{QStringLiteral("nonota"), QStringLiteral("No. Faktur")},
                       {QStringLiteral("memo"), QStringLiteral("Memo")},
                       {QStringLiteral("diskabc"), QStringLiteral("Disk A+B+C")},
                       {QStringLiteral("subtotal"), QStringLiteral("Subtotal")},
                       {QStringLiteral("biayaangkut"), QStringLiteral("Biaya Angkut / Pengiriman")}}));
    std::vector<TIsiKolom> isi;
    QStringList kode;
    std::vector<TBarisStok> stok;
    for (const TBarisBeli& x : baris) {
        const auto d = [](Decimal v) { return QVariant::fromValue(v); };
        isi.insert(isi.end(), {{QStringLiteral("kodebarang"), x.KodeBarang, QStringLiteral("Kode Barang")},
                               {QStringLiteral("namabarang"), x.NamaBarang, QStringLiteral("Nama Barang")},
                               {QStringLiteral("qty"), d(x.Qty), QStringLiteral("Qty")},
                               {QStringLiteral("hargabeli"), d(x.HargaBeli), QStringLiteral("Harga Beli")},
                               {QStringLiteral("disknilai"), d(x.DiskNilai), QStringLiteral("Disk Nilai")},
                               {QStringLiteral("diskabc"), x.DiskAbc, QStringLiteral("Disk A+B+C")},
                               {QStringLiteral("hargajual"), d(x.HargaJual), QStringLiteral("Harga Jual")},
                               {QStringLiteral("memo"), x.Memo, QStringLiteral("Memo")}});
        kode << x.KodeBarang;
        stok.push_back({x.KodeBarang, b.IdGudang, x.Qty, x.IdSatuan});
    }
    CekKolom(conn, QStringLiteral("belidetail"), isi);
    CekBarangAda(conn, kode);
    IsiFaktorSatuan(conn, stok);
    isi.clear();
    for (size_t i = 0; i < baris.size(); ++i)
        isi.push_back({QStringLiteral("hargapokok"),
                       QVariant::fromValue((baris[i].HargaBeli - baris[i].DiskTotal()) / stok[i].Faktor),
                       QStringLiteral("Harga Beli")});
    CekKolom(conn, QStringLiteral("barang"), isi);
}

void TulisKepala(db::Connection& conn, const TBeli& b, const QString& no, bool baru, const TTotalBeli& t) {
    const auto kolom = KolomKepala(b, no, t);
    db::Params p;
    QStringList nama, nilai, set;
    for (size_t i = 0; i < kolom.size(); ++i) {
        const QString& n = kolom[i].first;
        p.insert(n, kolom[i].second);
        nama << n;
        nilai << QLatin1Char(':') + n;
        if (i > 0)
            set << n + QStringLiteral(" = :") + n;
    }
    if (baru)
        conn.execute(QStringLiteral("INSERT INTO beli (%1) VALUES (%2)")
                         .arg(nama.join(QLatin1Char(',')), nilai.join(QLatin1Char(','))),
                     p);
    else
        conn.execute(
            QStringLiteral("UPDATE beli SET %1 WHERE nofaktur = :nofaktur").arg(set.join(QLatin1Char(','))),
            p);
}

// All lines in one statement; the server rounds the new selling price.
void TulisBaris(db::Connection& conn, const QString& no, const std::vector<TBarisBeli>& baris) {
    QStringList rows;
    rows.reserve(qsizetype(baris.size()));
    int pos = 0;
    for (const TBarisBeli& b : baris) {
        ++pos;
        rows << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,ROUND(%13),%14,%15,%16,%17)")
                    .arg(L(no), QString::number(b.NoUrut > 0 ? b.NoUrut : pos), L(b.KodeBarang),
                         L(b.NamaBarang), L(b.Qty), QString::number(b.IdSatuan), L(b.HargaBeli),
                         L(b.DiskPersen), L(b.DiskNominal))
                    .arg(L(b.DiskNilai), L(b.DiskAbc), L(b.DiskAbcNominal), L(b.HargaJual), L(b.Memo),
                         L(b.HargaJualLama), L(b.Status), L(Tgl(b.Kadaluarsa)));
    }
    conn.execute(
        QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, "
                       "idsatuan, hargabeli, diskpersen, disknominal, disknilai, diskabc, "
                       "diskabcnominal, hargajual, memo, hargajual_lama, status, kadaluarsa) VALUES ") +
        rows.join(QLatin1Char(',')));
}

void HapusKartu(db::Connection& conn, const QString& no) {
    conn.execute(
        QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = :no AND jenistransaksi = :jenis"),
        {{QStringLiteral("no"), no}, {QStringLiteral("jenis"), int(jtPembelian)}});
}

} // namespace

// ---------------------------------------------------------------------------
// Arithmetic

void HitungBarisBeli(TBarisBeli& b) {
    b.DiskNominal = b.DiskPersen * b.HargaBeli / Seratus;
}

Decimal HargaSatuan(Decimal hargaDasar, Decimal jumlahAsli) {
    return hargaDasar * jumlahAsli;
}

TTotalBeli HitungTotalBeli(const std::vector<TBarisBeli>& baris, Decimal diskPersen, Decimal diskNilai,
                           Decimal diskAbcNominal, Decimal pajakPersen, Decimal biayaAngkut) {
    TTotalBeli t;
    for (const TBarisBeli& b : baris)
        t.Subtotal += b.Subtotal();
    t.DiskNominal = diskPersen * t.Subtotal / Seratus;
    const Decimal dpp = t.Subtotal - (t.DiskNominal + diskNilai + diskAbcNominal);
    t.PajakNominal = dpp * pajakPersen / Seratus;
    t.Total = dpp + t.PajakNominal + biayaAngkut;
    return t;
}

// ---------------------------------------------------------------------------
// Save

namespace {
std::vector<TBarisBeli> BarisDihitung(const TBeli& b) {
    std::vector<TBarisBeli> baris = b.Baris;
    for (TBarisBeli& x : baris)
        HitungBarisBeli(x);
    return baris;
}

TTotalBeli Total(const TBeli& b, const std::vector<TBarisBeli>& baris) {
    return HitungTotalBeli(baris, b.DiskPersen, b.DiskNilai, b.DiskAbcNominal, b.PajakPersen,
                           b.DenganAngkut ? b.BiayaAngkut : Decimal());
}
} // namespace

Decimal TotalBeli(const TBeli& b) {
    return Total(b, BarisDihitung(b)).Total;
}

void CekBeli(const TBeli& b) {
    if (!b.TukarTambah && b.IdSupplier <= 0)
        RaiseRefusal(SSupplierHarusDiisi);
    for (const TBarisBeli& x : b.Baris)
        if (x.Qty < Decimal(0))
            RaiseRefusal(SQtyMinus);
    if (b.Baris.empty())
        RaiseRefusal(SDetailBarangKosong);
}

QString CekHutangSupplier(db::Connection& conn, const TBeli& b) {
    if (b.TukarTambah)
        return {};
    const TBatasKredit k =
        CekBatasKredit(conn, SisiHutang(), b.IdSupplier, b.IdTermin, TotalBeli(b), b.NoFaktur);
    if (!k.Ada)
        return SSupplierHarusDiisi;
    return k.Lewat ? TeksBatasHutang(k.NamaPihak) : QString();
}

QString SimpanBeli(db::Connection& conn, const TBeli& b, const QDate& TanggalServer) {
    CekBeli(b);
    const std::vector<TBarisBeli> baris =
        HitungAngka(QStringLiteral("Subtotal"), [&] { return BarisDihitung(b); });
    const TTotalBeli total = HitungAngka(QStringLiteral("Subtotal"), [&] { return Total(b, baris); });
    const bool baru = b.NoFaktur.isEmpty();
    CekKolomBeli(conn, b, baris, total);

    db::Transaction t(conn);
    if (!baru) {
        KunciBelumPosting(conn, b.NoFaktur);
        CatatJurnalBatal(conn, sjPembelian, b.NoFaktur);
    }
    KunciStok(conn, Pasangan(baris, b.IdGudang));
    if (!b.TukarTambah) {
        const QString tolak = CekHutangSupplier(conn, b);
        if (!tolak.isEmpty())
            RaiseRefusal(tolak);
    }
    const QString no = baru ? GetNomorOtomatis(conn, 2, QStringLiteral("beli"), QStringLiteral("nofaktur"),
                                               QStringLiteral("tanggal"), b.Tanggal)
                            : b.NoFaktur;
    TulisKepala(conn, b, no, baru, total);
    if (!baru) {
        conn.execute(QStringLiteral("DELETE FROM belidetail WHERE nofaktur = :no"),
                     {{QStringLiteral("no"), no}});
        HapusKartu(conn, no);
    }
    TulisBaris(conn, no, baris);
    PostingBeli(conn, no, TanggalServer, apSimpan);
    t.commit();
    return no;
}

// ---------------------------------------------------------------------------
// The list's actions

void PostingPembelian(db::Connection& conn, const QString& NoFaktur, const QDate& TanggalServer) {
    db::Transaction t(conn);
    const TKepalaBeli k = KunciBelumPosting(conn, NoFaktur);
    if (k.TukarTambah)
        RaiseRefusal(SBarangTT);
    PostingBeli(conn, NoFaktur, TanggalServer, apDaftar);
    t.commit();
}

QString UnpostingPembelian(db::Connection& conn, const QString& NoFaktur) {
    db::Transaction t(conn);
    const TKepalaBeli k = KunciKepala(conn, NoFaktur);
    if (!k.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (k.Posting != 1)
        RaiseRefusal(SSudahDiunposting);
    if (k.TukarTambah)
        RaiseRefusal(SBarangTT);
    if (k.Diproses)
        RaiseRefusal(SBeliDiproses);
    const QString noJurnal = UnpostingBeli(conn, NoFaktur);
    CatatJurnalBatal(conn, sjPembelian, NoFaktur, noJurnal);
    t.commit();
    return noJurnal;
}

void HapusPembelian(db::Connection& conn, const QString& NoFaktur) {
    db::Transaction t(conn);
    KunciBelumPosting(conn, NoFaktur);
    CatatJurnalBatal(conn, sjPembelian, NoFaktur);
    try {
        const db::Params p{{QStringLiteral("no"), NoFaktur}};
        conn.execute(QStringLiteral("DELETE FROM belidetail WHERE nofaktur = :no"), p);
        conn.execute(QStringLiteral("DELETE FROM beli WHERE nofaktur = :no"), p);
        HapusKartu(conn, NoFaktur);
    } catch (const db::DbError& e) {
        if (e.code() == 1451)
            RaiseRefusal(SDataSudahDigunakan);
        throw;
    }
    t.commit();
}

// ---------------------------------------------------------------------------
// The purchase picker's data

QString SqlDataBeli(const QString& tail) {
    return Sql(QStringLiteral("DataBeli")) + tail;
}

namespace {
QString Periode(const QString& kolom, const QDate& d1, const QDate& d2) {
    return QStringLiteral(" WHERE %1 BETWEEN %2 AND %3").arg(kolom, L(d1), L(d2));
}
} // namespace

QString SqlDaftarBeli(const QDate& d1, const QDate& d2, const QString& Kondisi) {
    const QString urut = QStringLiteral(" ORDER BY bl.tanggal DESC, bl.nofaktur DESC");
    if (Kondisi.isEmpty())
        return SqlDataBeli(Periode(QStringLiteral("DATE(bl.tanggal)"), d1, d2) + urut);
    return SqlDataBeli(QStringLiteral(" LEFT JOIN belidetail bd ON bd.nofaktur = bl.nofaktur "
                                      "LEFT JOIN barang b ON b.kodebarang = bd.kodebarang") +
                       Periode(QStringLiteral("DATE(bl.tanggal)"), d1, d2) + Kondisi +
                       QStringLiteral(" GROUP BY bl.nofaktur") + urut);
}

QString SqlLaporanBeli(const QDate& d1, const QDate& d2, const QString& Kondisi) {
    return Sql(QStringLiteral("LaporanBeli")) + Periode(QStringLiteral("bl.tanggal"), d1, d2) + Kondisi +
           QStringLiteral(" ORDER BY bl.tanggal, bl.nofaktur, bd.nourut");
}

QString SqlPilihBeli() {
    return SqlDataBeli(QStringLiteral(" HAVING tt = 0 ORDER BY bl.tanggal DESC, bl.nofaktur DESC"));
}

TDataBeli DataBeliDari(const db::Query& q, bool modeHutang) {
    TDataBeli d;
    if (q.isEmpty() || q.recNo() < 0)
        return d;
    d.tanggal = q.asDate(QStringLiteral("tanggal"));
    d.idsupplier = qint32(q.asInteger(QStringLiteral("idsupplier")));
    d.idgudang = qint32(q.asInteger(QStringLiteral("idgudang")));
    d.nofaktur = q.asString(QStringLiteral("nofaktur"));
    d.nonota = q.asString(QStringLiteral("nonota"));
    d.asalgudang = q.asString(QStringLiteral("asalgudang"));
    d.namasupplier = q.asString(QStringLiteral("namasupplier"));
    d.alamat = q.asString(QStringLiteral("alamat"));
    d.total = q.asDecimal(QStringLiteral("total"));
    if (modeHutang) {
        d.totalygdibayarkan = q.asDecimal(QStringLiteral("totalygdibayarkan"));
        d.sisaHutang = q.asDecimal(QStringLiteral("sisaHutang"));
    }
    return d;
}
