/*
 * Saves, loads and deletes one item together with its price levels, conversion units, warehouses
 * and customer prices. A save checks the fields first, then opens a transaction, takes the
 * numbering lock, checks for conflicts, writes the item row and replaces its detail rows under the
 * same key. Loading reads those tables back into one record, while deletion goes ahead only when
 * no document or stock still refers to the item. A refusal is thrown as EBarangDitolak with the
 * field concerned, so a save or delete that is refused never reaches its commit.
 */
#include "masterdata/BarangSimpan.h"
#include "inventory/StokAwalUnit.h"
#include "masterdata/SqlNilai.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/BatasKolom.h"
#include "units/KsSQL.h"
#include <QSet>
#include <memory>

const QString SBarangSudahDigunakanHapus = QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus");
const QString SGudangMasihAdaStok =
    QStringLiteral("Di Gudang ini masih ada sisa stok, silakan kosongkan dulu stok di gudang ini");
const QString SQtyAsliHarusDiisi = QStringLiteral("Qty Asli harus diisi");

namespace {

const QString SNomorBarangBelumDiatur =
    QStringLiteral("Nomor otomatis untuk Barang belum diatur (tabel tempnomor), barang tidak dapat disimpan");

// Keeps "not chosen" apart from an id: an empty optional becomes an invalid QVariant instead of 0.
QVariant Opsional(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}

// Never returns, so the checks below can call it as their last step and the code after them may
// assume the check passed.
[[noreturn]] void Tolak(NIsianBarang isian, const QString& pesan) {
    throw EBarangDitolak(isian, pesan);
}

// The item's own key is excluded, so saving an existing item again under its unchanged code is no
// conflict. The name of the other item goes into the message so the user can find it.
void CekKodeBentrok(db::Connection& conn, const TBarang& b) {
    auto q = BukaBaca(
        conn, QStringLiteral("SELECT nama FROM barang WHERE kode = :kode AND kodebarang <> :kunci LIMIT 1"),
        {{QStringLiteral("kode"), b.Kode}, {QStringLiteral("kunci"), b.KodeBarang}});
    if (!q->isEmpty())
        Tolak(NIsianBarang::ibKode, QStringLiteral("Kode Barang ") + b.Kode +
                                        QStringLiteral(" sudah dipakai barang ") +
                                        q->asString(QStringLiteral("nama")));
}

// Refuses to drop a warehouse that still has stock. With stock rows of 5 in warehouse 1 and -2 in
// warehouse 2, a save listing only warehouse 1 is refused: the test is stok <> 0, so a negative
// balance counts as well.
void CekGudangBerstok(db::Connection& conn, const TBarang& b) {
    QSet<int> tetap;
    for (const TGudangBarang& g : b.Gudang)
        tetap.insert(g.IdGudang);
    auto q = BukaBaca(
        conn, QStringLiteral("SELECT idgudang FROM stokakhir WHERE kodebarang = :kunci AND stok <> 0"),
        {{QStringLiteral("kunci"), b.KodeBarang}});
    for (q->first(); !q->eof(); q->next())
        if (!tetap.contains(int(q->asInteger(QStringLiteral("idgudang")))))
            Tolak(NIsianBarang::ibGudang, SGudangMasihAdaStok);
}

// Writes only the item's own row. The caller supplies the key, already drawn when baru is true,
// and must have a transaction open, because the row lock taken for an existing item lasts only as
// long as that transaction.
void TulisBarang(db::Connection& conn, const QString& kunci, const TBarang& b, const TPenyimpanBarang& oleh,
                 bool baru) {
    // One column list serves both insert and update, so a new column added here reaches both. The
    // key is left out on purpose: an update must not touch it, and the insert adds it separately.
    // The edit time is an SQL expression, so it comes from the server's clock and not the
    // station's.
    const TFieldValues kolom{{"kode", b.Kode},
                             {"Barcode", b.Barcode},
                             {"nama", b.Nama},
                             {"memo", b.Memo},
                             {"idtipe", Opsional(b.IdTipe)},
                             {"idkategori", Opsional(b.IdKategori)},
                             {"idsatuan", IdAtauNull(b.IdSatuan)},
                             {"hargapokok", b.HargaPokok},
                             {"berpajak", int(b.Berpajak)},
                             {"multisatuan", int(b.MultiSatuan)},
                             {"konsinyasi", int(b.Konsinyasi)},
                             {"tutup", int(b.Tutup)},
                             {"bonus", int(b.Bonus)},
                             {"iduser", oleh.IdUser},
                             {"grup", b.Grup},
                             {"idmerk", Opsional(b.IdMerk)},
                             {"tgledit", CodeSQL("CURRENT_TIMESTAMP")}};
    if (baru) {
        InsertData(conn, QStringLiteral("barang"), TFieldValues{{"kodebarang", kunci}} + kolom);
        return;
    }
    // Checked above under the numbering lock: the item exists unless another
    // station deleted it meanwhile.
    if (BukaBaca(conn, QStringLiteral("SELECT kodebarang FROM barang WHERE kodebarang = :kunci FOR UPDATE"),
                 {{QStringLiteral("kunci"), kunci}})
            ->isEmpty())
        Tolak(NIsianBarang::ibLain, QStringLiteral("Data barang tidak ditemukan, mungkin sudah dihapus"));
    // The row is locked by the read above, so it cannot disappear before this write. Without that
    // read a deleted item would go unnoticed, since an UPDATE that matches no row is not an SQL
    // error.
    UpdateData(conn, QStringLiteral("barang"), kolom, {{"kodebarang", kunci}});
}

// Replaces the detail rows by deleting and inserting again, so whatever the record does not list
// is gone afterwards. A caller changing one price must therefore pass a fully loaded record, and
// the deletes must share a transaction with the inserts or a failure halfway would lose the old
// rows.
void TulisRincian(db::Connection& conn, const QString& kunci, const TBarang& b) {
    const db::Params p{{QStringLiteral("kunci"), kunci}};
    conn.execute(QStringLiteral("DELETE FROM barang_harga WHERE kodebarang = :kunci"), p);
    TKsSQL harga;
    harga.TableName = QStringLiteral("barang_harga");
    // A level without a price or without a unit gets no row. The test is whether a price is
    // present, not whether it is positive, so a price of 0 is stored.
    for (const THargaLevel& h : b.Harga)
        if (h.HargaJual && h.IdSatuan != 0)
            harga.AddRow({{"kodebarang", kunci},
                          {"idharga", h.IdHarga},
                          {"hargajual", *h.HargaJual},
                          {"idsatuan", h.IdSatuan}});
    harga.ExecInsert(conn);

    // Unticking "Multi Satuan" keeps the stored conversion units.
    if (b.MultiSatuan) {
        conn.execute(QStringLiteral("DELETE FROM barang_satuan WHERE kodebarang = :kunci"), p);
        TKsSQL satuan;
        satuan.TableName = QStringLiteral("barang_satuan");
        // Rows with no conversion unit are skipped, as CekIsianBarang skips them. A row that names
        // no original unit takes the item's base unit.
        for (const TSatuanKonversi& s : b.Satuan)
            if (s.IdSatuanKonv != 0)
                satuan.AddRow({{"kodebarang", kunci},
                               {"jumlahkonv", s.JumlahKonv},
                               {"idsatuan_konv", s.IdSatuanKonv},
                               {"jumlahasli", s.JumlahAsli},
                               {"idsatuan_asli", s.IdSatuanAsli ? s.IdSatuanAsli : b.IdSatuan}});
        satuan.ExecInsert(conn);
    }

    // These rows only link the item to its warehouses here. The quantities are read from
    // stokakhir, so deleting and rewriting the links changes no stock.
    conn.execute(QStringLiteral("DELETE FROM barang_stok WHERE kodebarang = :kunci"), p);
    TKsSQL gudang;
    gudang.TableName = QStringLiteral("barang_stok");
    gudang.InsertMode = 1;
    for (const TGudangBarang& g : b.Gudang)
        gudang.AddRow({{"kodebarang", kunci}, {"idgudang", g.IdGudang}});
    gudang.ExecInsert(conn);

    conn.execute(QStringLiteral("DELETE FROM barang_harga_pelanggan WHERE kodebarang = :kunci"), p);
    TKsSQL pelanggan;
    pelanggan.TableName = QStringLiteral("barang_harga_pelanggan");
    // A unit id of 0 is stored as no unit, so the column never holds an id 0 that matches no unit.
    for (const THargaPelanggan& h : b.HargaPelanggan)
        pelanggan.AddRow({{"kodebarang", kunci},
                          {"idpelanggan", h.IdPelanggan},
                          {"hargajual", h.HargaJual},
                          {"idsatuan", h.IdSatuan ? QVariant(h.IdSatuan) : QVariant()}});
    pelanggan.ExecInsert(conn);
}

} // namespace

// Found first without a lock: a locking scan of the table would wait on
// the rows other saves number their documents with, and deadlock with them.
void KunciNomorBarang(db::Connection& conn) {
    // This read only finds the row's id; the lock is then taken through that id. It has to run
    // inside the caller's transaction, otherwise the lock ends with the statement.
    auto id =
        BukaBaca(conn, QStringLiteral("SELECT idnomor FROM tempnomor WHERE tabel = 'Barang' ORDER BY idnomor "
                                      "LIMIT 1"));
    // Either read can come back empty: the first when no numbering row exists for items, the
    // second when it was deleted between the two reads.
    if (id->isEmpty() ||
        BukaBaca(conn, QStringLiteral("SELECT idnomor FROM tempnomor WHERE idnomor = :id FOR UPDATE"),
                 {{QStringLiteral("id"), id->value(0)}})
            ->isEmpty())
        Tolak(NIsianBarang::ibLain, SNomorBarangBelumDiatur);
}

// Draws one key through the stored procedure. The result comes back in a session variable, so both
// statements must run on the same connection. A blank result is refused, because an empty key
// means "new item" to SimpanBarang.
QString KodeBarangBaru(db::Connection& conn) {
    conn.execute(QStringLiteral("CALL sp_kode('Barang', @kodebarang_baru)"));
    auto q = BukaBaca(conn, QStringLiteral("SELECT @kodebarang_baru AS kode"));
    const QString kode = q->asString(QStringLiteral("kode")).trimmed();
    if (kode.isEmpty())
        Tolak(NIsianBarang::ibLain, SNomorBarangBelumDiatur);
    return kode;
}

// Reserves a run of keys with a single counter update, for callers that create many items. The
// counter is read without a lock and written back as an absolute value, so the caller has to keep
// other numbering out, in the way KunciNomorBarang does, until its transaction ends.
QStringList KodeBarangBaru(db::Connection& conn, int Jumlah) {
    QStringList kode;
    // Asking for none, or a negative number, returns an empty list before the numbering row is
    // read, so it works even where numbering is not set up.
    if (Jumlah <= 0)
        return kode;
    auto q =
        BukaBaca(conn, QStringLiteral("SELECT idnomor, IFNULL(prefix, ''), IFNULL(noakhir, 0) FROM tempnomor "
                                      "WHERE tabel = 'Barang' ORDER BY idnomor LIMIT 1"));
    if (q->isEmpty())
        Tolak(NIsianBarang::ibLain, SNomorBarangBelumDiatur);
    const QString prefix = q->value(0, 1).toString();
    const qint64 akhir = q->value(0, 2).toLongLong();
    // Adding 10000000 and keeping the last seven digits pads with zeros. With a last number of 41
    // and Jumlah 3 the keys end in 0000042, 0000043 and 0000044, and the counter is then set to
    // 44.
    for (int i = 1; i <= Jumlah; ++i)
        kode << prefix + QString::number(10000000 + akhir + i).right(7);
    conn.execute(QStringLiteral("UPDATE tempnomor SET noakhir = :akhir WHERE idnomor = :id"),
                 {{QStringLiteral("akhir"), akhir + Jumlah}, {QStringLiteral("id"), q->value(0, 0)}});
    return kode;
}

// Stops at the first problem, so the order of the checks decides which field is reported. It needs
// no database. Text is trimmed only for the test; the value is stored as it was entered.
void CekIsianBarang(const TBarang& b) {
    auto wajib = [](NIsianBarang isian, const QString& caption, bool kosong) {
        if (kosong)
            Tolak(isian, caption + QStringLiteral(" harus diisi"));
    };
    wajib(NIsianBarang::ibKode, QStringLiteral("Kode"), b.Kode.trimmed().isEmpty());
    wajib(NIsianBarang::ibNama, QStringLiteral("Nama"), b.Nama.trimmed().isEmpty());
    wajib(NIsianBarang::ibGrup, QStringLiteral("Grup"), b.Grup.trimmed().isEmpty());
    // Services need no category. The group must read exactly "Jasa", letter case included, apart
    // from spaces around it.
    wajib(NIsianBarang::ibKategori, QStringLiteral("Kategori"),
          b.Grup.trimmed() != QLatin1String("Jasa") && !b.IdKategori);
    wajib(NIsianBarang::ibSatuan, QStringLiteral("Satuan"), b.IdSatuan == 0);
    // JumlahAsli is the divisor when a price for the conversion unit is brought to the base unit:
    // 24000 for a unit of 12 gives 2000 each. Zero or less is therefore refused, but only while
    // multiple units are ticked, since otherwise these rows are not written.
    if (b.MultiSatuan)
        for (const TSatuanKonversi& s : b.Satuan)
            if (s.IdSatuanKonv != 0 && s.JumlahAsli <= Decimal(0))
                Tolak(NIsianBarang::ibQtyAsli, SQtyAsliHarusDiisi);
}

namespace {

// What the item stores, against its columns before the first write, refused on
// the field the window focuses.
void CekKolomBarang(db::Connection& conn, const TBarang& b) {
    // Pairs each column with the field to report. Barcode, memo and cost price share the general
    // field ibLain, and the caption in the third place names the column for the user.
    const std::pair<NIsianBarang, TIsiKolom> isi[] = {
        {NIsianBarang::ibKode, {QStringLiteral("kode"), b.Kode, QStringLiteral("Kode Barang")}},
        {NIsianBarang::ibLain, {QStringLiteral("barcode"), b.Barcode, QStringLiteral("Barcode")}},
        {NIsianBarang::ibNama, {QStringLiteral("nama"), b.Nama, QStringLiteral("Nama")}},
        {NIsianBarang::ibLain, {QStringLiteral("memo"), b.Memo, QStringLiteral("Memo")}},
        {NIsianBarang::ibLain,
         {QStringLiteral("hargapokok"), QVariant::fromValue(b.HargaPokok),
          QStringLiteral("HPP (Pembelian)")}}};
    for (const auto& [isian, kolom] : isi)
        try {
            // Columns are checked one per call, so a refusal can be tied to the entry that caused
            // it.
            CekKolom(conn, QStringLiteral("barang"), {kolom});
        } catch (const EKsRefusal& e) {
            // Only the field is added and the message is kept. Errors of other types pass through
            // unchanged.
            Tolak(isian, e.message());
        }
}

} // namespace

// Saves a new item when KodeBarang is empty, otherwise the existing one, and returns the key
// either way so the caller learns a newly drawn one.
QString SimpanBarang(db::Connection& conn, const TBarang& Barang, const TPenyimpanBarang& Oleh) {
    // Both checks run before the transaction opens, so an incomplete form is refused without
    // making other stations wait on the numbering row.
    CekIsianBarang(Barang);
    CekKolomBarang(conn, Barang);
    db::Transaction trans(conn);
    // Taken for existing items too, although they need no number: saves queue here one behind
    // another before the code check. Taking it before the item row also gives every save the same
    // lock order.
    KunciNomorBarang(conn);
    CekKodeBentrok(conn, Barang);
    const bool baru = Barang.KodeBarang.isEmpty();
    if (!baru)
        CekGudangBerstok(conn, Barang);
    // The number is drawn only after the conflict checks have passed.
    const QString kunci = baru ? KodeBarangBaru(conn) : Barang.KodeBarang;
    TulisBarang(conn, kunci, Barang, Oleh, baru);
    TulisRincian(conn, kunci, Barang);

    // Opening stock is taken from the record for a new item only, valued at its cost price and
    // counted in its base unit. For an existing item Barang.StokAwal is ignored and the call below
    // gets no lines. The call comes after the item and its warehouse rows are written and before
    // the commit.
    TStokAwal stokAwal;
    stokAwal.Tanggal = Oleh.Tanggal;
    stokAwal.IdKaryawan = Oleh.IdKaryawan;
    stokAwal.IdUser = Oleh.IdUser;
    if (baru)
        for (const TStokAwalGudang& s : Barang.StokAwal)
            stokAwal.Baris.push_back(TBarisStokAwal{
                kunci, s.IdGudang, Barang.Nama, s.Stok, Barang.IdSatuan, Barang.HargaPokok, {}});
    SimpanStokAwal(conn, stokAwal);
    trans.commit();
    return kunci;
}

// A NULL price stays an empty optional, because TulisRincian treats "no price" and a price of 0
// differently. The values are positional and must follow the field order of THargaLevel.
THargaLevel HargaLevelDariBaris(const db::Query& q) {
    return {int(q.asInteger(QStringLiteral("idharga"))),
            q.isNull(QStringLiteral("hargajual"))
                ? std::nullopt
                : std::optional<Decimal>(q.asDecimal(QStringLiteral("hargajual"))),
            int(q.asInteger(QStringLiteral("idsatuan"))), q.asString(QStringLiteral("satuan"))};
}

// The query must supply both unit names under the aliases satuan_konv and satuan_asli, since each
// comes from its own join to the unit table.
TSatuanKonversi SatuanKonversiDariBaris(const db::Query& q) {
    return {
        int(q.asInteger(QStringLiteral("idsatuan_konv"))), q.asDecimal(QStringLiteral("jumlahkonv")),
        q.asDecimal(QStringLiteral("jumlahasli")),         int(q.asInteger(QStringLiteral("idsatuan_asli"))),
        q.asString(QStringLiteral("satuan_konv")),         q.asString(QStringLiteral("satuan_asli"))};
}

TGudangBarang GudangBarangDariBaris(const db::Query& q) {
    return {int(q.asInteger(QStringLiteral("idgudang"))), q.asString(QStringLiteral("asalgudang")),
            q.asDecimal(QStringLiteral("stok"))};
}

THargaPelanggan HargaPelangganDariBaris(const db::Query& q) {
    return {int(q.asInteger(QStringLiteral("idpelanggan"))), q.asDecimal(QStringLiteral("hargajual")),
            int(q.asInteger(QStringLiteral("idsatuan"))), q.asString(QStringLiteral("pelanggan")),
            q.asString(QStringLiteral("satuan"))};
}

// Returns an untouched record when the key is unknown, so callers must test KodeBarang before
// using it. StokAwal is not filled here.
TBarang MuatBarang(db::Connection& conn, const QString& KodeBarang) {
    TBarang b;
    const db::Params p{{QStringLiteral("kunci"), KodeBarang}};
    // The running stock is summed on its own: a join through barang_stok would
    // count it once per warehouse row.
    auto q =
        BukaBaca(conn,
                 QStringLiteral(
                     "SELECT b.*, k.kategori, s.satuan, m.merk, t.tipe, "
                     "(SELECT IFNULL(SUM(sa.stok), 0) FROM stokakhir sa WHERE sa.kodebarang = b.kodebarang) "
                     "AS stok FROM barang b LEFT JOIN kategori k ON k.idkategori = b.idkategori "
                     "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan LEFT JOIN merk m ON m.idmerk = b.idmerk "
                     "LEFT JOIN tipe t ON t.idtipe = b.idtipe WHERE b.kodebarang = :kunci"),
                 p);
    if (q->isEmpty())
        return b;
    // Reads through q by reference, so it is valid only while q still holds the item query;
    // further down q is reused for the detail tables.
    auto opsional = [&](const char* f) -> std::optional<int> {
        if (q->isNull(QLatin1String(f)))
            return std::nullopt;
        return int(q->asInteger(QLatin1String(f)));
    };
    b.KodeBarang = q->asString(QStringLiteral("kodebarang"));
    b.Kode = q->asString(QStringLiteral("kode"));
    b.Barcode = q->asString(QStringLiteral("Barcode"));
    b.Nama = q->asString(QStringLiteral("nama"));
    b.Memo = q->asString(QStringLiteral("memo"));
    b.Grup = q->asString(QStringLiteral("grup"));
    b.IdKategori = opsional("idkategori");
    b.IdTipe = opsional("idtipe");
    b.IdMerk = opsional("idmerk");
    b.IdSatuan = int(q->asInteger(QStringLiteral("idsatuan")));
    b.HargaPokok = q->asDecimal(QStringLiteral("hargapokok"));
    b.Berpajak = q->asInteger(QStringLiteral("berpajak")) != 0;
    b.MultiSatuan = q->asInteger(QStringLiteral("multisatuan")) != 0;
    b.Konsinyasi = q->asInteger(QStringLiteral("konsinyasi")) != 0;
    b.Tutup = q->asInteger(QStringLiteral("tutup")) != 0;
    b.Bonus = q->asInteger(QStringLiteral("bonus")) != 0;
    // These names are for display and come from left joins, so an item whose category, unit, brand
    // or type is missing still loads.
    b.Kategori = q->asString(QStringLiteral("kategori"));
    b.NamaSatuan = q->asString(QStringLiteral("satuan"));
    b.Merk = q->asString(QStringLiteral("merk"));
    b.Tipe = q->asString(QStringLiteral("tipe"));
    // Sums every warehouse with a stock row, including one no longer linked to the item, so it can
    // differ from the sum over b.Gudang.
    b.TotalStok = q->asDecimal(QStringLiteral("stok"));

    q = BukaBaca(conn,
                 QStringLiteral("SELECT bh.idharga, bh.hargajual, bh.idsatuan, s.satuan FROM barang_harga bh "
                                "LEFT JOIN satuan s ON s.idsatuan = bh.idsatuan WHERE bh.kodebarang = :kunci "
                                "ORDER BY bh.idharga"),
                 p);
    for (q->first(); !q->eof(); q->next())
        b.Harga.push_back(HargaLevelDariBaris(*q));

    q = BukaBaca(conn,
                 QStringLiteral(
                     "SELECT bs.*, sk.satuan AS satuan_konv, sa.satuan AS satuan_asli FROM barang_satuan bs "
                     "LEFT JOIN satuan sk ON sk.idsatuan = bs.idsatuan_konv "
                     "LEFT JOIN satuan sa ON sa.idsatuan = bs.idsatuan_asli WHERE bs.kodebarang = :kunci "
                     "ORDER BY bs.idsatuan_konv"),
                 p);
    for (q->first(); !q->eof(); q->next())
        b.Satuan.push_back(SatuanKonversiDariBaris(*q));

    // A linked warehouse without a stock row is listed with stock 0. The join counts on one
    // stokakhir row per item and warehouse; a second one would list the warehouse twice.
    q = BukaBaca(
        conn,
        QStringLiteral("SELECT bs.idgudang, g.asalgudang, IFNULL(sa.stok, 0) AS stok FROM barang_stok bs "
                       "LEFT JOIN gudang g ON g.idgudang = bs.idgudang LEFT JOIN stokakhir sa "
                       "ON sa.kodebarang = bs.kodebarang AND sa.idgudang = bs.idgudang "
                       "WHERE bs.kodebarang = :kunci ORDER BY bs.idgudang"),
        p);
    for (q->first(); !q->eof(); q->next())
        b.Gudang.push_back(GudangBarangDariBaris(*q));

    q = BukaBaca(conn,
                 QStringLiteral(
                     "SELECT bh.idpelanggan, bh.hargajual, bh.idsatuan, p.nama AS pelanggan, s.satuan "
                     "FROM barang_harga_pelanggan bh LEFT JOIN pelanggan p ON p.idpelanggan = bh.idpelanggan "
                     "LEFT JOIN satuan s ON s.idsatuan = bh.idsatuan WHERE bh.kodebarang = :kunci "
                     "ORDER BY bh.idpelanggan"),
                 p);
    for (q->first(); !q->eof(); q->next())
        b.HargaPelanggan.push_back(HargaPelangganDariBaris(*q));
    return b;
}

// Deletes an item nobody has used. The lock, the usage check and the deletes share one
// transaction, so a document that locks the item row first cannot slip in between check and
// delete.
void HapusBarang(db::Connection& conn, const QString& KodeBarang) {
    db::Transaction trans(conn);
    const db::Params p{{QStringLiteral("kunci"), KodeBarang}};
    // The item row first, as every stock document locks it.
    if (BukaBaca(conn, QStringLiteral("SELECT kodebarang FROM barang WHERE kodebarang = :kunci FOR UPDATE"),
                 p)
            ->isEmpty()) {
        // An item that is already gone counts as deleted: nothing was changed, and the caller gets
        // no error.
        trans.commit();
        return;
    }
    // Opening-stock lines of quantity 0 and their empty stock-card rows are the
    // item's own leftovers, not a use of it.
    const QString stokAwalNol =
        QStringLiteral("SELECT d.nostoktaking FROM stoktaking_detail d JOIN stoktaking st "
                       "ON st.nostoktaking = d.nostoktaking WHERE d.kodebarang = :kunci AND st.idtipe = 1 "
                       "AND d.qty = 0");
    // One place that may refer to an item: the table, the column holding the item key, and an
    // extra condition narrowing which rows count as use.
    struct TRujukan {
        const char* Tabel;
        const char* Kolom;
        const char* Tambahan;
    };
    // A new table that stores item keys must be added here, or its rows will not stop a deletion.
    // The last three entries let through what an unused item may still own: zero balances and the
    // zero opening-stock rows.
    static const TRujukan rujukan[] = {
        {"jualdetail", "kodebarang", ""},
        {"belidetail", "kodebarang", ""},
        {"returjual_detail", "kodebarang", ""},
        {"returbeli_detail", "kodebarang", ""},
        {"mutasistok_detail", "kodebarang", ""},
        {"penukaran_pelanggan_bs", "kodebarang", ""},
        {"penukaran_pelanggan_standart", "kodebarang", ""},
        {"penukaran_supplier_bs", "kodebarang", ""},
        {"penukaran_supplier_standart", "kodebarang", ""},
        {"orderpelanggandetail", "kodebarang", ""},
        {"ordersupplierdetail", "kodebarang", ""},
        {"pending_dtl", "kodebarang", ""},
        {"rewardpoin", "kodebarang", ""},
        {"rewardpoin_penukaran", "kodebarang", ""},
        {"barang_barter", "kodebarang", ""},
        {"barang_barter_default", "kodebarangjual", ""},
        {"barang_barter_default", "kodebarangbarter", ""},
        {"barang_hpp", "kodebarang", ""},
        {"barang_hpp_pakai", "kodebarang", ""},
        {"barang_hpp_minus", "kodebarang", ""},
        {"stokakhir", "kodebarang", " AND stok <> 0"},
        {"stoktaking_detail", "kodebarang", " AND NOT (qty = 0 AND nostoktaking IN (%1))"},
        {"kartu_stok", "kodebarang",
         " AND NOT (stok_in = 0 AND stok_out = 0 AND jenistransaksi = 4 "
         "AND kodetransaksi IN (%1))"},
    };
    QStringList cek;
    for (const TRujukan& r : rujukan) {
        QString tambahan = QString::fromLatin1(r.Tambahan);
        // The subquery is put in before arg() runs, because arg() with several arguments fills
        // only the outer template and would leave a %1 inside the condition as it is.
        tambahan.replace(QStringLiteral("%1"), stokAwalNol);
        cek << QStringLiteral("(SELECT 1 FROM %1 WHERE %2 = :kunci%3 LIMIT 1)")
                   .arg(QLatin1String(r.Tabel), QLatin1String(r.Kolom), tambahan);
    }
    // Each branch yields at most one row, so a single query answers for all tables, and one row
    // from any of them is enough to refuse.
    if (!BukaBaca(conn, cek.join(QStringLiteral(" UNION ALL ")), p)->isEmpty())
        Tolak(NIsianBarang::ibLain, SBarangSudahDigunakanHapus);

    // After the check only zero rows are left in these three tables, so the deletes remove no real
    // movement or balance. The stock-taking header itself is kept.
    conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodebarang = :kunci"), p);
    conn.execute(QStringLiteral("DELETE FROM stoktaking_detail WHERE kodebarang = :kunci"), p);
    conn.execute(QStringLiteral("DELETE FROM stokakhir WHERE kodebarang = :kunci"), p);
    // The item row goes last, after the rows that refer to it.
    for (const char* t : {"barang_stok", "barang_satuan", "barang_harga", "barang_harga_pelanggan", "barang"})
        conn.execute(QStringLiteral("DELETE FROM %1 WHERE kodebarang = :kunci").arg(QLatin1String(t)), p);
    trans.commit();
}
