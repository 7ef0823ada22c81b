#include "finance/GLUnit.h"
#include "finance/FinanceSql.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsMessages.h"
#include <QSet>
#include <map>

namespace {

QVariant Nilai(db::Connection& conn, const QString& sql, const db::Params& p = {}) {
    auto q = Buka(conn, sql, p);
    return q->isEmpty() ? QVariant() : q->value(0);
}

// The document table, key and posted flag of each kind that has a journal.
struct TDokJurnal {
    QString Tabel, Kunci, Flag;
};
const std::map<int, TDokJurnal>& DokJurnal() {
    static const std::map<int, TDokJurnal> m{
        {sjPembelian, {QStringLiteral("beli"), QStringLiteral("nofaktur"), QStringLiteral("posting_ak")}},
        {sjPenjualan, {QStringLiteral("jual"), QStringLiteral("nonota"), QStringLiteral("posting_ak")}},
        {sjPembayaranHutang,
         {QStringLiteral("pembayaran"), QStringLiteral("idpembayaran"), QStringLiteral("posting_ak")}},
        {sjPenerimaanPiutang,
         {QStringLiteral("penerimaan"), QStringLiteral("idpenerimaan"), QStringLiteral("posting_ak")}},
        {sjReturBeli,
         {QStringLiteral("returbeli"), QStringLiteral("noreturbeli"), QStringLiteral("posting_ak")}},
        {sjReturJual,
         {QStringLiteral("returjual"), QStringLiteral("noreturjual"), QStringLiteral("posting_ak")}},
        {sjArusKas, {QStringLiteral("aruskas"), QStringLiteral("nomor"), QStringLiteral("posted")}},
    };
    return m;
}

// A line's debit and credit as the accounting database keeps them; lines of one
// account are added up, as its unique key on (journal, account) demands.
struct TBarisTulis {
    QString Kode;
    Decimal Debit, Kredit, Nominal;
};
std::vector<TBarisTulis> Gabungkan(const std::vector<TBarisJurnal>& baris) {
    std::vector<TBarisTulis> out;
    for (const TBarisJurnal& b : baris) {
        auto it =
            std::find_if(out.begin(), out.end(), [&](const TBarisTulis& t) { return t.Kode == b.KodeAkun; });
        if (it == out.end())
            it = out.insert(out.end(), TBarisTulis{b.KodeAkun, {}, {}, {}});
        if (b.Nilai > Decimal(0))
            it->Debit += b.Nilai;
        else
            it->Kredit -= b.Nilai;
        it->Nominal += b.Nilai;
    }
    return out;
}

void HapusJurnalAk(db::Connection& ak, const QString& noJurnal) {
    const db::Params p{{QStringLiteral("n"), noJurnal}};
    ak.execute(QStringLiteral("DELETE FROM `ak_jurnal_detail` WHERE `nojurnal` = :n"), p);
    ak.execute(QStringLiteral("DELETE FROM `ak_jurnal` WHERE `nojurnal` = :n"), p);
}

void TulisJurnalAk(db::Connection& ak, const TJurnal& j, qint32 idUser) {
    ak.execute(
        QStringLiteral("INSERT INTO `ak_jurnal` (`nojurnal`, `jenis`, `iduser`, `tanggal`, `nama_transaksi`, "
                       "`notrans`, `nobukti`) VALUES (:n, 0, :u, :t, :nama, :notrans, :nobukti) "
                       "ON DUPLICATE KEY UPDATE `jenis` = VALUES(`jenis`), `iduser` = VALUES(`iduser`), "
                       "`tanggal` = VALUES(`tanggal`), `nama_transaksi` = VALUES(`nama_transaksi`), "
                       "`notrans` = VALUES(`notrans`), `nobukti` = VALUES(`nobukti`)"),
        {{QStringLiteral("n"), j.NoJurnal},
         {QStringLiteral("u"), idUser},
         {QStringLiteral("t"), j.Tanggal},
         {QStringLiteral("nama"), j.NamaTransaksi},
         {QStringLiteral("notrans"), j.NoTrans},
         {QStringLiteral("nobukti"), j.NoBukti}});
    ak.execute(QStringLiteral("DELETE FROM `ak_jurnal_detail` WHERE `nojurnal` = :n"),
               {{QStringLiteral("n"), j.NoJurnal}});
    const auto baris = Gabungkan(j.Baris);
    db::Params p{{QStringLiteral("n"), j.NoJurnal}};
    QStringList rows;
    for (size_t i = 0; i < baris.size(); ++i) {
        const QString s = QString::number(i);
        rows << QStringLiteral("(:n, :k%1, :d%1, :c%1, :v%1, 1, 1)").arg(s);
        p.insert(QStringLiteral("k") + s, baris[i].Kode);
        p.insert(QStringLiteral("d") + s, QVariant::fromValue(baris[i].Debit));
        p.insert(QStringLiteral("c") + s, QVariant::fromValue(baris[i].Kredit));
        p.insert(QStringLiteral("v") + s, QVariant::fromValue(baris[i].Nominal));
    }
    ak.execute(QStringLiteral("INSERT INTO `ak_jurnal_detail` (`nojurnal`, `kodeakun`, `jumlah_debit`, "
                              "`jumlah_kredit`, `nominal`, `kurs`, `idmatauang`) VALUES ") +
                   rows.join(QLatin1Char(',')),
               p);
}

QString Akun(db::Connection& store, NAkunSetting role) {
    return GetSettingAkun(store, role);
}

} // namespace

QString NamaSumberJurnal(NSumberJurnal kind) {
    switch (kind) {
    case sjPenyesuaianStok:
        return QStringLiteral("penyesuaianstok");
    case sjPembelian:
        return QStringLiteral("pembelian");
    case sjPenjualan:
        return QStringLiteral("penjualan");
    case sjPembayaranHutang:
        return QStringLiteral("pembayaranhutang");
    case sjPenerimaanPiutang:
        return QStringLiteral("penerimaanpiutang");
    case sjReturBeli:
        return QStringLiteral("returbeli");
    case sjReturJual:
        return QStringLiteral("returjual");
    case sjArusKas:
        return QStringLiteral("aruskas");
    }
    return {};
}

QString NamaSettingAkun(NAkunSetting role) {
    static const QString nama[] = {
        {},
        QStringLiteral("Akun kas"),
        QStringLiteral("Persediaan barang dagang (akun persediaan)"),
        QStringLiteral("Modal (akun modal)"),
        QStringLiteral("Piutang dagang (akun piutang)"),
        QStringLiteral("Pendapatan penjualan barang dagang (akun pendapatan)"),
        QStringLiteral("Biaya HPP (Akun biaya hpp)"),
        QStringLiteral("Hutang Dagang (Akun Hutang)"),
        QStringLiteral("Potongan Penjualan Barang Dagang (akun pot. penjualan)"),
        QStringLiteral("Potongan Pembelian (akun pot. pembelian)"),
        QStringLiteral("Retur Pembelian (Akun retur beli)"),
        QStringLiteral("Retur Penjualan (AKun retur jual)"),
        QStringLiteral("Biaya Angkut Pembelian (akun biaya)"),
    };
    return role >= asKas && role <= asBiayaAngkut ? nama[role] : QString();
}

QString GetSettingAkun(db::Connection& store, NAkunSetting role) {
    const QString sql = QStringLiteral("SELECT `kodeakun` FROM `settingakun` WHERE `idsetting` = :id");
    const db::Params p{{QStringLiteral("id"), int(role)}};
    QString kode = Nilai(store, sql, p).toString();
    if (!kode.isEmpty())
        return kode;
    store.execute(
        QStringLiteral("INSERT IGNORE INTO `settingakun` (`idsetting`, `nama`) VALUES (:id, :nama)"),
        {{QStringLiteral("id"), int(role)}, {QStringLiteral("nama"), NamaSettingAkun(role)}});
    return Nilai(store, sql, p).toString();
}

void IsiSettingAkun(db::Connection& store) {
    db::Params p;
    QStringList rows;
    for (int r = asKas; r <= asBiayaAngkut; ++r) {
        rows << QStringLiteral("(%1, NULL, :n%1)").arg(r);
        p.insert(QStringLiteral("n%1").arg(r), NamaSettingAkun(NAkunSetting(r)));
    }
    store.execute(QStringLiteral("INSERT INTO `settingakun` (`idsetting`, `kodeakun`, `nama`) VALUES ") +
                      rows.join(QLatin1Char(',')) +
                      QStringLiteral(" ON DUPLICATE KEY UPDATE `nama` = VALUES(`nama`)"),
                  p);
}

void BuatSettingAkun(db::Connection& store) {
    IsiSettingAkun(store);
}

void CekSettingAkun(db::Connection& store, NSumberJurnal kind) {
    const QString belum = QStringLiteral("Setting akun belum diisi");
    if (Nilai(store, QStringLiteral("SELECT COUNT(`idsetting`) FROM `settingakun`")).toLongLong() <= 0 ||
        Nilai(store, QStringLiteral("SELECT COUNT(`idsetting`) FROM `settingakun` WHERE `kodeakun` IS NULL"))
                .toLongLong() != 0)
        RaiseRefusal(belum);
    static const std::map<int, std::vector<NAkunSetting>> perlu{
        {sjPembelian, {asKas, asPersediaan, asHutang, asPotPembelian, asBiayaAngkut}},
        {sjPenjualan, {asKas, asPiutang, asPendapatan, asBiayaHPP, asPersediaan, asPotPenjualan}},
        {sjPembayaranHutang, {asHutang, asKas}},
        {sjPenerimaanPiutang, {asKas, asPiutang}},
        {sjReturBeli, {asKas, asPersediaan}},
        {sjReturJual, {asKas, asReturJual, asPersediaan, asBiayaHPP}},
        {sjArusKas, {asKas}},
    };
    const auto it = perlu.find(kind);
    if (it == perlu.end())
        RaiseRefusal(belum);
    for (NAkunSetting r : it->second)
        if (GetSettingAkun(store, r).isEmpty())
            RaiseRefusal(belum);
    if (kind == sjArusKas)
        for (const char* t : {"bank", "itemtransaksi"})
            if (Nilai(store,
                      QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE `kodeakun` IS NULL OR `kodeakun` = ''")
                          .arg(QLatin1String(t)))
                    .toLongLong() != 0)
                RaiseRefusal(belum);
}

void SimpanSettingAkun(db::Connection& store, const std::vector<TKodeAkun>& roles,
                       const std::vector<TKodeAkun>& banks, const std::vector<TKodeAkun>& items) {
    db::Transaction t(store);
    const auto upsert = [&](const char* tabel, const char* kunci, const std::vector<TKodeAkun>& rows) {
        if (rows.empty())
            return;
        db::Params p;
        QStringList v;
        for (size_t i = 0; i < rows.size(); ++i) {
            v << QStringLiteral("(:i%1, :k%1)").arg(i);
            p.insert(QStringLiteral("i%1").arg(i), rows[i].Id);
            p.insert(QStringLiteral("k%1").arg(i), rows[i].Kode);
        }
        store.execute(QStringLiteral("INSERT INTO `%1` (`%2`, `kodeakun`) VALUES ")
                              .arg(QLatin1String(tabel), QLatin1String(kunci)) +
                          v.join(QLatin1Char(',')) +
                          QStringLiteral(" ON DUPLICATE KEY UPDATE `kodeakun` = VALUES(`kodeakun`)"),
                      p);
    };
    upsert("settingakun", "idsetting", roles);
    upsert("bank", "idbank", banks);
    upsert("itemtransaksi", "iditemtransaksi", items);
    t.commit();
}

QString GetNomorJurnal(db::Connection& ak) {
    ak.execute(QStringLiteral("CALL `sp_kode`(:t, @nomor_jurnal)"),
               {{QStringLiteral("t"), QStringLiteral("Jurnal Umum")}});
    const QString n = Nilai(ak, QStringLiteral("SELECT @nomor_jurnal")).toString();
    if (n.isEmpty())
        RaiseError(QStringLiteral("Nomor jurnal tidak didapat dari database akuntansi"));
    return n;
}

// ---------------------------------------------------------------------------

TJurnal BuatJurnal(db::Connection& store, NSumberJurnal kind, const QString& key) {
    QString sql;
    switch (kind) {
    case sjPembelian:
        sql = SqlFinance(QStringLiteral("JurnalPembelian"));
        break;
    case sjPenjualan:
        sql = SqlFinance(QStringLiteral("JurnalPenjualan"));
        break;
    case sjPembayaranHutang:
    case sjPenerimaanPiutang: {
        const bool hutang = kind == sjPembayaranHutang;
        const auto q = &db::Connection::quoteName;
        sql = SqlFinance(QStringLiteral("JurnalBayar"),
                         {{QStringLiteral("Tabel"),
                           q(hutang ? QStringLiteral("pembayaran") : QStringLiteral("penerimaan"))},
                          {QStringLiteral("KunciDok"),
                           q(hutang ? QStringLiteral("idpembayaran") : QStringLiteral("idpenerimaan"))},
                          {QStringLiteral("Terbayar"), q(hutang ? QStringLiteral("pembayaran_terbayar")
                                                                : QStringLiteral("penerimaan_terbayar"))}});
        break;
    }
    case sjArusKas:
        sql = SqlFinance(QStringLiteral("JurnalArusKas"));
        break;
    default:
        RaiseError(QStringLiteral("Belum tersedia"));
    }
    auto q = Buka(store, sql, {{QStringLiteral("id"), key}});
    if (q->isEmpty())
        RaiseRefusal(QStringLiteral("Data tidak ditemukan"));
    if (kind == sjPenjualan && q->asInteger(QStringLiteral("ndetail")) == 0)
        RaiseRefusal(QStringLiteral("detail data penjualan tidak ada"));
    if (q->isNull(QStringLiteral("tanggal")))
        RaiseRefusal(QStringLiteral("Periode tidak valid"));
    if (q->asInteger(QStringLiteral("posting")) != 1)
        RaiseRefusal(QStringLiteral("Transaksi belum diposting"));
    if (q->asInteger(QStringLiteral("flag")) == 1)
        RaiseRefusal(QStringLiteral("Transaksi sudah diposting"));
    if (kind == sjArusKas && q->asString(QStringLiteral("kodeakuntransaksi")).isEmpty())
        RaiseRefusal(QStringLiteral("Item transaksi masih kosong"));

    TJurnal j;
    j.NoJurnal = q->asString(QStringLiteral("nojurnal"));
    const QVariant tgl = q->value(QStringLiteral("tanggal"));
    j.Tanggal = tgl.typeId() == QMetaType::QDate ? tgl.toDate().startOfDay() : tgl.toDateTime();
    j.NoTrans = q->asString(QStringLiteral("notrans"));
    j.NoBukti = q->asString(QStringLiteral("nobukti"));
    j.Nominal = q->asDecimal(QStringLiteral("nominal"));
    const auto d = [&](const char* f) { return q->asDecimal(QLatin1String(f)); };
    const bool kredit = [&] {
        const QVariant t =
            q->hasField(QStringLiteral("idtermin")) ? q->value(QStringLiteral("idtermin")) : QVariant();
        return t.isNull() || t.toLongLong() != 1;
    }();
    auto& b = j.Baris;
    // The payable, receivable or cash line of a purchase or sale is minus the sum
    // of its other lines, so the journal balances to the last unit.
    const auto penutup = [&](const QString& kode) {
        Decimal s;
        for (const TBarisJurnal& x : b)
            s += x.Nilai;
        b.push_back({kode, -s});
    };
    switch (kind) {
    case sjPembelian:
        j.NamaTransaksi = QStringLiteral("Pembelian barang dagang");
        if (j.Nominal <= Decimal(0)) {
            j.Peringatan = QStringLiteral("Nominal pembelian bernilai 0");
            return j;
        }
        b.push_back({Akun(store, asPersediaan), d("bruto")});
        b.push_back({Akun(store, asPotPembelian), -d("potongan")});
        b.push_back({Akun(store, asBiayaAngkut), d("biayaangkut")});
        penutup(Akun(store, kredit ? asHutang : asKas));
        break;
    case sjPenjualan:
        j.NamaTransaksi = QStringLiteral("Penjualan barang dagang");
        if (j.Nominal <= Decimal(0)) {
            j.Peringatan = QStringLiteral("Nominal penjualan bernilai 0");
            return j;
        }
        b.push_back({Akun(store, asPendapatan), -d("bruto")});
        b.push_back({Akun(store, asPotPenjualan), d("potongan")});
        b.push_back({Akun(store, asPersediaan), -d("hargapokok")});
        b.push_back({Akun(store, asBiayaHPP), d("hargapokok")});
        penutup(Akun(store, kredit ? asPiutang : asKas));
        // Writing order: revenue, discount, receivable or cash, inventory, cost.
        std::rotate(b.begin() + 2, b.begin() + 4, b.end());
        break;
    case sjPembayaranHutang:
        j.NamaTransaksi = QStringLiteral("Pembayaran hutang dagang");
        if (j.Nominal <= Decimal(0)) {
            j.Peringatan = QStringLiteral("Pembayaran hutang bernilai 0");
            return j;
        }
        b.push_back({Akun(store, asKas), -j.Nominal});
        b.push_back({Akun(store, asHutang), j.Nominal});
        break;
    case sjPenerimaanPiutang:
        j.NamaTransaksi = QStringLiteral("Penerimaan piutang");
        if (j.Nominal <= Decimal(0)) {
            j.Peringatan = QStringLiteral("Penerimaan piutang bernilai 0");
            return j;
        }
        b.push_back({Akun(store, asKas), j.Nominal});
        b.push_back({Akun(store, asPiutang), -j.Nominal});
        break;
    case sjArusKas: {
        j.NamaTransaksi = q->asString(QStringLiteral("keterangan"));
        if (j.Nominal.isZero()) {
            j.Peringatan = QStringLiteral("Nominal Bernilai 0 tidak dapat diposting");
            return j;
        }
        const QString bank = q->asString(QStringLiteral("akunkas"));
        b.push_back({bank.isEmpty() ? Akun(store, asKas) : bank, j.Nominal});
        b.push_back({q->asString(QStringLiteral("kodeakuntransaksi")), -j.Nominal});
        break;
    }
    default:
        break;
    }
    b.erase(std::remove_if(b.begin(), b.end(), [](const TBarisJurnal& x) { return x.Nilai.isZero(); }),
            b.end());
    Decimal debit, kredit2;
    for (const TBarisJurnal& x : b)
        (x.Nilai > Decimal(0) ? debit : kredit2) += x.Nilai > Decimal(0) ? x.Nilai : -x.Nilai;
    if (b.empty() || debit != kredit2)
        RaiseRefusal(QStringLiteral("Jurnal tidak seimbang"));
    return j;
}

THasilPosting PostingSatu(db::Connection& store, db::Connection& ak, NSumberJurnal kind, const QString& key,
                          qint32 idUser) {
    const auto dok = DokJurnal().find(kind);
    if (dok == DokJurnal().end())
        RaiseError(QStringLiteral("Belum tersedia"));
    const auto q = &db::Connection::quoteName;
    const TDokJurnal& t = dok->second;
    THasilPosting hasil{key, NHasilPosting::hpPosted, {}, {}};

    // The number first, kept by a short store transaction, so that whatever fails
    // later a retry finds it and rewrites the same journal.
    {
        db::Transaction ts(store);
        const TJurnal j = BuatJurnal(store, kind, key);
        if (!j.Peringatan.isEmpty())
            return {key, NHasilPosting::hpSkipped, j.Peringatan, {}};
        if (j.NoJurnal.isEmpty()) {
            const QString n = GetNomorJurnal(ak);
            store.execute(
                QStringLiteral("UPDATE %1 SET `nojurnal` = :n WHERE %2 = :id AND IFNULL(`nojurnal`, '') = ''")
                    .arg(q(t.Tabel), q(t.Kunci)),
                {{QStringLiteral("n"), n}, {QStringLiteral("id"), key}});
            ts.commit();
        }
    }

    db::Transaction ts(store);
    const TJurnal j = BuatJurnal(store, kind, key);
    if (!j.Peringatan.isEmpty())
        return {key, NHasilPosting::hpSkipped, j.Peringatan, {}};
    if (j.NoJurnal.isEmpty())
        RaiseError(QStringLiteral("Nomor jurnal tidak didapat dari database akuntansi"));
    // A take-back still recorded for this number is overtaken by the journal
    // written now; it waits here while a take-back of it is running.
    store.execute(QStringLiteral("DELETE FROM `jurnalbatal` WHERE `nojurnal` = :n"),
                  {{QStringLiteral("n"), j.NoJurnal}});
    {
        db::Transaction ta(ak);
        TulisJurnalAk(ak, j, idUser);
        ta.commit();
    }
    const qint64 n = store.execute(QStringLiteral("UPDATE %1 SET %3 = 1 WHERE %2 = :id AND %3 = 0")
                                       .arg(q(t.Tabel), q(t.Kunci), q(t.Flag)),
                                   {{QStringLiteral("id"), key}});
    if (n != 1)
        RaiseRefusal(QStringLiteral("Transaksi sudah diposting"));
    ts.commit();
    hasil.NoJurnal = j.NoJurnal;
    return hasil;
}

std::vector<THasilPosting> PostingJurnal(db::Connection& store, db::Connection& ak, NSumberJurnal kind,
                                         const QStringList& keys, qint32 idUser, bool stopOnError) {
    if (kind == sjPenyesuaianStok || DokJurnal().find(kind) == DokJurnal().end())
        RaiseError(QStringLiteral("Belum tersedia"));
    CekSettingAkun(store, kind);
    std::vector<THasilPosting> out;
    out.reserve(size_t(keys.size()));
    for (const QString& key : keys) {
        try {
            out.push_back(PostingSatu(store, ak, kind, key, idUser));
        } catch (const std::exception& e) {
            out.push_back({key, NHasilPosting::hpFailed, ErrorText(e), {}});
            if (stopOnError)
                break;
        }
    }
    return out;
}

void CatatJurnalBatal(db::Connection& store, NSumberJurnal kind, const QString& key,
                      const QString& noJurnal) {
    if (noJurnal.isEmpty())
        return;
    store.execute(
        QStringLiteral("INSERT INTO `jurnalbatal` (`nojurnal`, `sumber`, `notrans`) VALUES (:n, :s, :k) "
                       "ON DUPLICATE KEY UPDATE `sumber` = VALUES(`sumber`), `notrans` = VALUES(`notrans`)"),
        {{QStringLiteral("n"), noJurnal}, {QStringLiteral("s"), int(kind)}, {QStringLiteral("k"), key}});
}

namespace {

int AmbilKembali(db::Connection& store, db::Connection& ak, const QString& where, const db::Params& p) {
    db::Transaction ts(store);
    auto q = Buka(store,
                  QStringLiteral("SELECT `nojurnal` FROM `jurnalbatal` WHERE ") + where +
                      QStringLiteral(" ORDER BY `nojurnal` FOR UPDATE"),
                  p);
    QStringList nomor;
    for (q->first(); !q->eof(); q->next())
        nomor << q->asString(QStringLiteral("nojurnal"));
    if (nomor.isEmpty())
        return 0;
    {
        db::Transaction ta(ak);
        for (const QString& n : nomor)
            HapusJurnalAk(ak, n);
        ta.commit();
    }
    store.execute(QStringLiteral("DELETE FROM `jurnalbatal` WHERE `nojurnal` IN (") + DaftarLiteral(nomor) +
                  QLatin1Char(')'));
    ts.commit();
    return int(nomor.size());
}

} // namespace

void UnpostingJurnal(db::Connection& store, db::Connection& ak, NSumberJurnal kind, const QString& key) {
    AmbilKembali(store, ak, QStringLiteral("`sumber` = :s AND `notrans` = :k"),
                 {{QStringLiteral("s"), int(kind)}, {QStringLiteral("k"), key}});
}

int UlangiJurnalBatal(db::Connection& store, db::Connection& ak) {
    return AmbilKembali(store, ak, QStringLiteral("1 = 1"), {});
}

QStringList CekInvarianJurnal(db::Connection& store, db::Connection& ak) {
    QStringList out;
    const auto teks = [&](db::Connection& c, const QString& sql) {
        auto q = Buka(c, sql);
        for (q->first(); !q->eof(); q->next())
            out << q->asString(q->fieldDef(0).name);
    };
    teks(ak, QStringLiteral(
                 "SELECT CONCAT('tidak seimbang ', `nojurnal`) FROM `ak_jurnal_detail` GROUP BY `nojurnal` "
                 "HAVING SUM(`jumlah_debit`) <> SUM(`jumlah_kredit`) OR SUM(`nominal`) <> 0"));
    teks(ak, QStringLiteral("SELECT CONCAT('tanpa baris ', j.`nojurnal`) FROM `ak_jurnal` j WHERE NOT EXISTS "
                            "(SELECT 1 FROM `ak_jurnal_detail` d WHERE d.`nojurnal` = j.`nojurnal`)"));
    teks(ak, QStringLiteral(
                 "SELECT CONCAT('tanpa kepala ', d.`nojurnal`) FROM `ak_jurnal_detail` d WHERE NOT EXISTS "
                 "(SELECT 1 FROM `ak_jurnal` j WHERE j.`nojurnal` = d.`nojurnal`) GROUP BY d.`nojurnal`"));
    teks(ak,
         QStringLiteral(
             "SELECT CONCAT('ganda ', `notrans`) FROM `ak_jurnal` GROUP BY `notrans` HAVING COUNT(*) > 1"));

    QSet<QString> ada;
    {
        auto q = Buka(ak, QStringLiteral("SELECT `nojurnal` FROM `ak_jurnal`"));
        for (q->first(); !q->eof(); q->next())
            ada.insert(q->asString(QStringLiteral("nojurnal")));
    }
    QSet<QString> batal;
    {
        auto q = Buka(store, QStringLiteral("SELECT `nojurnal` FROM `jurnalbatal`"));
        for (q->first(); !q->eof(); q->next())
            batal.insert(q->asString(QStringLiteral("nojurnal")));
    }
    const auto qn = &db::Connection::quoteName;
    for (const auto& [kind, t] : DokJurnal()) {
        auto q = Buka(store, QStringLiteral("SELECT %1, IFNULL(`nojurnal`, ''), %2 FROM %3")
                                 .arg(qn(t.Kunci), qn(t.Flag), qn(t.Tabel)));
        for (q->first(); !q->eof(); q->next()) {
            const QString key = q->value(0).toString(), n = q->value(1).toString();
            const bool flag = q->value(2).toLongLong() == 1;
            if (flag && !ada.contains(n))
                out << QStringLiteral("%1 %2 diposting tanpa jurnal").arg(t.Tabel, key);
            if (!flag && !n.isEmpty() && ada.contains(n) && !batal.contains(n))
                out << QStringLiteral("%1 %2 belum diposting tetapi jurnal %3 ada").arg(t.Tabel, key, n);
        }
    }
    return out;
}
