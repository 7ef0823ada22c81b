/*
 * Turns an .xls sheet into rows of the master tables or into one opening stock document. A column
 * definition per import says which sheet header goes to which table column and how its cells are
 * checked. CekLembar uses it to check the whole sheet and convert it to typed values, throwing
 * EImpor at the first fault, so nothing is written until the sheet has passed. SimpanImpor then
 * stores the rows: items in batches with their price, other records one by one, found by their key
 * column. SimpanImporStokAwal instead passes all its rows to SimpanStokAwal as a single document.
 * Values travel by column index, so a row's Nilai must line up with the definition it was checked
 * against.
 */
#include "masterdata/ImportData.h"
#include "inventory/StokAwalUnit.h"
#include "masterdata/BarangSimpan.h"
#include "masterdata/SqlNilai.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/Decimal.h"
#include "platform/SqlLiterals.h"
#include "platform/report/ReportXls.h"
#include "units/BatasKolom.h"
#include "units/KsSQL.h"
#include <QRegularExpression>

// These two texts are global, unlike the helpers below, so other units can show the same wording.
const QString SDataBerhasilDisimpan = QStringLiteral("Data berhasil disimpan");
const QString SDataTelahDisimpan = QStringLiteral("Data telah disimpan.");

namespace {

using db::lit::List;

using K = TKolomImpor;

// Base of the other column makers. A panjang of 0 means no length check, which is why the makers
// for numbers, flags and lookups pass it.
K Teks(const char* header, const char* kolom, int panjang, bool wajib = false) {
    K k;
    k.Header = QString::fromUtf8(header);
    k.Kolom = QString::fromUtf8(kolom);
    k.Panjang = panjang;
    k.Wajib = wajib;
    return k;
}

// The cell is compared with the choices ignoring case and outer blanks, and the choice's own
// spelling is what gets stored: " laki-laki" is saved as "Laki-laki".
K Pilih(const char* header, const char* kolom, QStringList pilihan, bool wajib = false) {
    K k = Teks(header, kolom, 0, wajib);
    k.Pilihan = std::move(pilihan);
    k.NullJikaKosong = true; // an enumeration takes no empty text under strict mode
    return k;
}

// An empty cell is accepted and gives the default Decimal, not null. Format plays no part in
// checking or saving here.
K Angka(const char* header, const char* kolom, bool takNegatif = false, const char* format = ",0.##") {
    K k = Teks(header, kolom, 0);
    k.Bentuk = NBentuk::bkAngka;
    k.TakNegatif = takNegatif;
    k.Format = QString::fromUtf8(format);
    return k;
}

// A 0 or 1 column: CekLembar refuses other whole numbers, and an empty cell counts as 0.
K Flag(const char* header, const char* kolom) {
    K k = Teks(header, kolom, 0);
    k.Bentuk = NBentuk::bkBulat;
    k.Flag = true;
    k.Format = QStringLiteral("check");
    return k;
}

// The sheet holds a readable text and the table column gets the id found for it. The braces at the
// call sites give table, id column and text column, in that order. An empty cell gives null unless
// wajib is set.
K Lookup(const char* header, const char* kolom, TLookupImpor lookup, bool wajib = false) {
    K k = Teks(header, kolom, 0, wajib);
    k.Bentuk = NBentuk::bkLookup;
    k.Lookup = std::move(lookup);
    return k;
}

// The empty Kolom marks a column that is never written. CekLembar skips its cells and accepts a
// sheet that lacks it, while TemplateImpor still lists its header.
K Tampil(const char* header, const char* judul = "") {
    K k = Teks(header, "", 0);
    k.Judul = QString::fromUtf8(judul);
    return k;
}

// The spellings here are the stored values, so they have to match what the table's enumeration
// accepts.
const QStringList JenisKelamin{QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")};
const QStringList JenisTransaksi{QStringLiteral("Barang"), QStringLiteral("Jasa")};

// Builds the definitions by position: after the table name come its id column, the header of the
// key column, the start of the error message and the header whose cell completes that message.
// Both headers must occur in the column list, because the code that saves uses their index without
// testing for -1.
QList<TImporDef> BuatDef() {
    QList<TImporDef> m;
    {
        K no = Tampil("NO");
        no.Tampil = false; // never written: employees are found by their NIK
        // An empty birth date does not become null; CekLembar replaces it with a fixed date.
        K tgl = Teks("Tanggal Lahir", "tgllahir", 0);
        tgl.Bentuk = NBentuk::bkTanggal;
        tgl.Format = QStringLiteral("dd MM yyyy");
        // Optional for employees, so an empty cell is stored as null. For customers the same
        // column is the required key.
        K ktp = Teks("NoKTP", "noktp", 30);
        ktp.NullJikaKosong = true;
        m << TImporDef{NImpor::imKaryawan,
                       "TfrmImportKaryawan",
                       QStringLiteral("Import Data Staff dan Karyawan"),
                       5,
                       QStringLiteral("DataKaryawan.xls"),
                       QStringLiteral("- Import data mengacu pada NIK"),
                       "_Karyawan",
                       QStringLiteral("karyawan"),
                       QStringLiteral("idkaryawan"),
                       QStringLiteral("NIK"),
                       QStringLiteral("Menemukan kesalahan pada data karyawan nik = "),
                       QStringLiteral("NIK"),
                       {no, Teks("NIK", "nik", 20, true), ktp, Teks("Nama", "nama", 40),
                        Pilih("Jenis Kelamin", "jnskelamin", JenisKelamin), Teks("Alamat", "alamat", 100),
                        Teks("Tempat Lahir", "tptlahir", 30), tgl, Teks("Telp", "notelp", 20),
                        Teks("GolDarah", "goldarah", 2), Tampil("Kategori"), Tampil("TglMasuk", "Tgl Masuk"),
                        Tampil("Aktif")}};
    }
    // The save writes member and diskon_persen, so it fails on a database whose pelanggan table
    // lacks them until EnsurePelangganColumns has added them.
    m << TImporDef{NImpor::imPelanggan,
                   "TfrmImportPelanggan",
                   QStringLiteral("Import Data Pelanggan dan Member"),
                   6,
                   QStringLiteral("DataPelanggan.xls"),
                   QStringLiteral("- Import data mengacu pada no KTP"),
                   "_Pelanggan",
                   QStringLiteral("pelanggan"),
                   QStringLiteral("idpelanggan"),
                   QStringLiteral("NoKTP"),
                   QStringLiteral("Menemukan kesalahan pada data pelanggan noktp = "),
                   QStringLiteral("NoKTP"),
                   {Teks("NoKTP", "noktp", 30, true), Teks("Nama Pelanggan", "nama", 50),
                    Pilih("Jenis Kelamin", "jeniskelamin", JenisKelamin), Teks("Alamat", "alamat", 100),
                    Teks("Telp", "telp", 20), Teks("Pekerjaan", "pekerjaan", 50),
                    Angka("Max Piutang", "maxpiutang"), Flag("Member", "member"),
                    Angka("Diskon(%)", "diskon_persen")}};
    {
        // Works on a copy of the column and sets only its title. The sheet is still matched by
        // Header, so the lower-case header texts below must stay as users' files have them.
        auto judul = [](K k, const char* j) {
            k.Judul = QString::fromUtf8(j);
            return k;
        };
        // Suppliers are found by name, so a name changed in the sheet adds a new supplier and
        // leaves the old one as it was.
        m << TImporDef{NImpor::imSuplier,
                       "TfrmImportSuplier",
                       QStringLiteral("Import Suplier"),
                       7,
                       QStringLiteral("DataSuplier.xls"),
                       QStringLiteral("- Import data mengacu pada nama suplier"),
                       "_Supplier",
                       QStringLiteral("supplier"),
                       QStringLiteral("idsupplier"),
                       QStringLiteral("nama"),
                       QStringLiteral("Menemukan kesalahan pada data suplier nama = "),
                       QStringLiteral("nama"),
                       {judul(Teks("nama", "nama", 50, true), "Nama Suplier"),
                        judul(Teks("alamat", "alamat", 200), "Alamat"),
                        judul(Teks("penanggungjawab", "penanggungjawab", 30), "Penanggung Jawab"),
                        judul(Teks("hppenanggungjawab", "hppenanggungjawab", 20), "HP Penanggung Jawab"),
                        judul(Teks("telp", "telp", 20), "Telp"), judul(Teks("fax", "fax", 20), "Fax"),
                        judul(Angka("maxhutang", "maxhutang"), "Max Hutang")}};
    }
    // The key is the code, but an error names the row by its Kategori cell. The transaction type
    // is optional here, unlike in the item import.
    m << TImporDef{NImpor::imKategori,
                   "TfrmImportKategori",
                   QStringLiteral("Import Data Kategori"),
                   14,
                   QStringLiteral("DataKategori.xls"),
                   QStringLiteral("- Import data mengacu pada kode kategori"),
                   "_Kategori",
                   QStringLiteral("kategori"),
                   QStringLiteral("idkategori"),
                   QStringLiteral("Kode Kategori"),
                   QStringLiteral("Menemukan kesalahan pada data kategori = "),
                   QStringLiteral("Kategori"),
                   {Teks("Kode Kategori", "KodeKategori", 10, true), Teks("Kategori", "kategori", 50),
                    Pilih("Jenis Transaksi", "tipe", JenisTransaksi)}};
    // A known code only gets its Satuan text replaced; a new code, at most 5 characters long, adds
    // a row.
    m << TImporDef{NImpor::imSatuan,
                   "TfrmImportSatuan",
                   QStringLiteral("Import Data Satuan"),
                   10,
                   QStringLiteral("DataSatuan.xls"),
                   QStringLiteral("- Import data mengacu pada kode satuan"),
                   "_Satuan",
                   QStringLiteral("satuan"),
                   QStringLiteral("idsatuan"),
                   QStringLiteral("Kode"),
                   QStringLiteral("Menemukan kesalahan pada data satuan = "),
                   QStringLiteral("Satuan"),
                   {Teks("Kode", "kode", 5, true), Teks("Satuan", "satuan", 30)}};
    // The key is the only column, so importing a name that is already stored changes nothing and
    // the import can be repeated.
    m << TImporDef{NImpor::imMerk,
                   "TfrmImportMerk",
                   QStringLiteral("Import Merk"),
                   11,
                   QStringLiteral("DataMerk.xls"),
                   QStringLiteral("- Import data mengacu pada merk"),
                   "_Merk",
                   QStringLiteral("merk"),
                   QStringLiteral("idmerk"),
                   QStringLiteral("Merk"),
                   QStringLiteral("Menemukan kesalahan pada data merk = "),
                   QStringLiteral("Merk"),
                   {Teks("Merk", "merk", 30, true)}};
    // As with merk, there is nothing but the key to write: new names are added and stored ones
    // stay untouched.
    m << TImporDef{NImpor::imTipe,
                   "TfrmImportTipe",
                   QStringLiteral("Import Tipe"),
                   12,
                   QStringLiteral("DataTipe.xls"),
                   QStringLiteral("- Import data mengacu pada tipe"),
                   "_Tipe",
                   QStringLiteral("tipe"),
                   QStringLiteral("idtipe"),
                   QStringLiteral("Tipe"),
                   QStringLiteral("Menemukan kesalahan pada data tipe = "),
                   QStringLiteral("Tipe"),
                   {Teks("Tipe", "tipe", 30, true)}};
    {
        // Length 0, so a memo of any length passes the check.
        K memo = Teks("Memo", "memo", 0);
        // Jenis Transaksi must stay ahead of Kode Kategori: the category is required only for
        // "Barang", and CekLembar reads the type already converted in the same row.
        // SimpanBarisBarang fetches the values by these header texts, so renaming a header here
        // means renaming it there too.
        m << TImporDef{
            NImpor::imBarang,
            "TfrmImportBarang",
            QStringLiteral("Import Data Barang"),
            15,
            QStringLiteral("DataBarang.xls"),
            QStringLiteral("- Import data mengacu pada kode barang"),
            "_Barang",
            QStringLiteral("barang"),
            QStringLiteral("kodebarang"),
            QStringLiteral("Kode Barang"),
            QStringLiteral("Menemukan kesalahan pada data barang = "),
            QStringLiteral("Nama Barang"),
            {Teks("Kode Barang", "kode", 20, true), Teks("Barcode", "Barcode", 50),
             Teks("Nama Barang", "nama", 50, true), memo,
             Pilih("Jenis Transaksi", "grup", JenisTransaksi, true), Angka("Harga Pokok", "hargapokok", true),
             Angka("Harga Jual", "hargajual", true), Flag("Berpajak", "berpajak"),
             Flag("Multi Satuan", "multisatuan"), Flag("Konsinyasi", "konsinyasi"), Flag("Tutup", "tutup"),
             Lookup(
                 "Kode Kategori", "idkategori",
                 {QStringLiteral("kategori"), QStringLiteral("idkategori"), QStringLiteral("KodeKategori")}),
             Lookup("Tipe", "idtipe",
                    {QStringLiteral("tipe"), QStringLiteral("idtipe"), QStringLiteral("tipe")}),
             Lookup("Merk", "idmerk",
                    {QStringLiteral("merk"), QStringLiteral("idmerk"), QStringLiteral("merk")}),
             Lookup("Kode Satuan", "idsatuan",
                    {QStringLiteral("satuan"), QStringLiteral("idsatuan"), QStringLiteral("kode")}, true)}};
    }
    {
        // CekLembar looks for this exact header to recognise an import whose key is item plus
        // warehouse.
        K gudang = Lookup(
            "TempatWadah", "idgudang",
            {QStringLiteral("gudang"), QStringLiteral("idgudang"), QStringLiteral("asalgudang")}, true);
        gudang.Judul = QStringLiteral("Tempat/Wadah");
        // SimpanImporStokAwal reads these five columns by position, 0 for the item to 4 for the
        // memo, so neither their order nor their number can change on its own. The quantity may be
        // negative; the cost price may not.
        m << TImporDef{
            NImpor::imStokAwal,
            "TfrmStokAwal",
            QStringLiteral("Import Stok Awal"),
            15,
            QStringLiteral("DataStokAwal.xls"),
            QStringLiteral("- Import data mengacu pada kode barang"),
            "_Barang",
            QStringLiteral("stoktaking"),
            QStringLiteral("nostoktaking"),
            QStringLiteral("Kode Barang"),
            QStringLiteral("Menemukan kesalahan pada data stok awal kode barang = "),
            QStringLiteral("Kode Barang"),
            {Lookup("Kode Barang", "kodebarang",
                    {QStringLiteral("barang"), QStringLiteral("kodebarang"), QStringLiteral("kode")}, true),
             gudang, Angka("Jumlah Ada", "qty"), Angka("Harga Pokok", "harga", true),
             Teks("Memo", "memo", 50)}};
    }
    return m;
}

// Built on the first call and then shared, so references into the list stay valid. A global
// initialiser in another unit should not call it, since BuatDef reads the choice lists above,
// which may not be constructed yet at that point.
const QList<TImporDef>& Defs() {
    static const QList<TImporDef> defs = BuatDef();
    return defs;
}

// As the server compares keys: case ignored and trailing blanks too ("A1" and "a1 ").
QString NormalKunci(const QString& s) {
    // Only blanks at the end are dropped. "A1  " becomes "a1", but " A1" keeps its leading blank
    // and remains a different key.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n).toCaseFolded();
}

// Accepts an optional sign, 1 to 14 digits and an optional fraction after a point. "12.50" and
// "-3" pass; "1,000", ".5" and "1e5" do not. On a refused pattern *d is left alone, so callers
// must use it only after true.
bool AngkaDariTeks(const QString& teks, Decimal* d) {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,14}(\\.\\d+)?$"));
    const QString t = teks.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    *d = Decimal::fromString(t, &ok);
    return ok;
}

// A numeric cell is read as a spreadsheet date serial, a date cell is taken as it is, and anything
// else is parsed as text. Returns nullopt when no format fits, and may return an invalid date for
// an invalid cell, so the caller has to test both.
std::optional<QDate> TanggalDariSel(const QVariant& sel, const QString& teks) {
    switch (sel.typeId()) {
    case QMetaType::Double:
        return xls::TanggalDariSerial(sel.toDouble());
    case QMetaType::QDate:
        return sel.toDate();
    case QMetaType::QDateTime:
        return sel.toDateTime().date();
    default:
        break;
    }
    // The first format that fits wins, and the day comes before the month in the slashed ones:
    // "03/04/2020" is 3 April. "3/4/2020" fails the two-digit format and is caught by the next
    // one, with the same result.
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "dd MM yyyy"}) {
        const QDate d = QDate::fromString(teks.trimmed(), QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// One query per lookup column for all its texts: normalised text -> key.
QHash<QString, QVariant> CariLookup(db::Connection& conn, const TLookupImpor& l, const QStringList& teks,
                                    QHash<QString, std::pair<QString, int>>* infoBarang) {
    QHash<QString, QVariant> hasil;
    const bool barang = l.Tabel == QLatin1String("barang");
    constexpr int Potong = 1000;
    // At most 1000 texts go into one statement, so 2500 texts take three queries. With no texts
    // the loop is not entered and no query is sent.
    for (qsizetype awal = 0; awal < teks.size(); awal += Potong) {
        // Ordering by id, together with the contains test below, makes the lowest id win when
        // several rows match one text. Name and unit are fetched only for items, where the opening
        // stock needs them.
        const QString sql = QStringLiteral("SELECT %1, %2%3 FROM %4 WHERE %2 IN (%5) ORDER BY %1")
                                .arg(db::Connection::quoteName(l.Id), db::Connection::quoteName(l.Kunci),
                                     barang ? QStringLiteral(", nama, idsatuan") : QString(),
                                     db::Connection::quoteName(l.Tabel), List(teks.mid(awal, Potong)));
        auto q = BukaBaca(conn, sql);
        for (q->first(); !q->eof(); q->next()) {
            // The stored spelling is normalised, not the sheet's, so the caller has to normalise
            // its own text before looking it up.
            const QString kunci = NormalKunci(q->value(1).toString());
            if (hasil.contains(kunci))
                continue;
            // The item details are filed under the item key, not the code, and only for the row
            // that won, so they belong to the key handed back.
            hasil.insert(kunci, q->value(0));
            if (barang && infoBarang)
                infoBarang->insert(q->value(0).toString(), {q->asString(QStringLiteral("nama")),
                                                            int(q->asInteger(QStringLiteral("idsatuan")))});
        }
    }
    return hasil;
}

Decimal DecimalDari(const QVariant& v) {
    return v.isNull() ? Decimal() : v.value<Decimal>();
}

// Finds the row by its key column, then inserts it or updates it by id, in one transaction per
// row. The definition's key header must exist among its columns.
void SimpanBarisUmum(db::Connection& conn, const TImporDef& def, const TBarisImpor& b) {
    db::Transaction trans(conn);
    const int ik = def.IndeksKolom(def.KunciHeader);
    const QString kunciKolom = def.Kolom[ik].Kolom;
    // FOR UPDATE keeps a found row locked until the commit, so it cannot be changed or deleted
    // between this read and the update. Should several rows share the key, the one with the lowest
    // id is updated.
    auto q = BukaBaca(conn,
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k ORDER BY %1 LIMIT 1 FOR UPDATE")
                          .arg(db::Connection::quoteName(def.KunciId), db::Connection::quoteName(def.Tabel),
                               db::Connection::quoteName(kunciKolom)),
                      {{QStringLiteral("k"), b.Nilai[size_t(ik)]}});
    // nilai holds every written column for an insert, ubah the same without the key for an update.
    TFieldValues nilai, ubah;
    for (int i = 0; i < def.Kolom.size(); ++i) {
        const TKolomImpor& k = def.Kolom[i];
        if (k.Kolom.isEmpty())
            continue;
        nilai.append({db::Connection::quoteName(k.Kolom), b.Nilai[size_t(i)]});
        // The stored key keeps its spelling; the row is found by it.
        if (i != ik)
            ubah.append(nilai.last());
    }
    // When the row exists and the key is the only written column, as for merk and tipe, ubah is
    // empty and neither branch runs.
    const QString tabel = db::Connection::quoteName(def.Tabel);
    if (q->isEmpty())
        InsertData(conn, tabel, nilai);
    else if (!ubah.isEmpty())
        UpdateData(conn, tabel, ubah, {{db::Connection::quoteName(def.KunciId), q->value(0)}});
    // Reached only when the find and the write both succeeded; an exception leaves the function
    // before it.
    trans.commit();
}

// Items with their level-1 price, in one transaction: the numbering lock (item
// saves of every station pass it first, so the find-or-insert by code never
// races), the stored items of the rows' codes, one insert-or-update of the items
// and one of their prices. A code met twice is one item, written as its rows one
// after the other would leave it.
void SimpanBarisBarang(db::Connection& conn, const TImporDef& def,
                       const std::vector<const TBarisImpor*>& baris, const TPenyimpanImpor& oleh) {
    // Fetches a value by its header. The header must be in the definition, since -1 would become a
    // huge index.
    const auto v = [&](const TBarisImpor& b, const char* header) {
        return b.Nilai[size_t(def.IndeksKolom(QLatin1String(header)))];
    };
    db::Transaction trans(conn);
    KunciNomorBarang(conn);
    // baris must not be empty, because the list would then give IN (), which is not valid SQL.
    // SimpanImpor never builds an empty batch.
    QStringList kode;
    for (const TBarisImpor* b : baris)
        kode << QuotedSQL(v(*b, "Kode Barang").toString());
    QHash<QString, QString> kunci; // code as the server compares it -> item key
    {
        // The rows stay locked until the commit, so the keys read here still stand when the items
        // are written.
        auto q =
            BukaBaca(conn, QStringLiteral("SELECT kode, kodebarang FROM barang WHERE kode IN (%1) FOR UPDATE")
                               .arg(kode.join(QLatin1Char(','))));
        for (int r = 0; r < q->rowCount(); ++r)
            kunci.insert(q->value(r, 0).toString().trimmed().toUpper(), q->value(r, 1).toString());
    }
    int baru = 0;
    QStringList kodeBaru;
    for (const TBarisImpor* b : baris)
        if (const QString k = v(*b, "Kode Barang").toString().trimmed().toUpper(); !kunci.contains(k)) {
            // The empty placeholder makes a later row with the same code count as known. With
            // "A1", "a1 " and "B2" all new, baru ends at 2 and both spellings of A1 share one key.
            kunci.insert(k, QString());
            kodeBaru << k;
            ++baru;
        }
    // All new keys are fetched in one call and handed out in the order the codes were first met,
    // replacing the placeholders.
    const QStringList kunciBaru = KodeBarangBaru(conn, baru);
    for (int i = 0; i < baru; ++i)
        kunci[kodeBaru[i]] = kunciBaru[i];
    TKsSQL barang, harga;
    barang.TableName = QStringLiteral("barang");
    // For a code already stored, the insert meets the existing key and becomes an update of the
    // fields not listed below.
    barang.InsertMode = 2;
    barang.SetNoUpdateFields({QStringLiteral("kodebarang"), QStringLiteral("kode")});
    harga.TableName = QStringLiteral("barang_harga");
    harga.InsertMode = 2;
    harga.SetNoUpdateFields({QStringLiteral("kodebarang"), QStringLiteral("idharga")});
    for (const TBarisImpor* b : baris) {
        // Normalised exactly as when the map was filled; any difference would give an empty item
        // key.
        const QString k = kunci.value(v(*b, "Kode Barang").toString().trimmed().toUpper());
        barang.AddRow({{"kodebarang", k},
                       {"kode", v(*b, "Kode Barang")},
                       {"Barcode", v(*b, "Barcode")},
                       {"nama", v(*b, "Nama Barang")},
                       {"memo", v(*b, "Memo")},
                       {"grup", v(*b, "Jenis Transaksi")},
                       {"hargapokok", v(*b, "Harga Pokok")},
                       {"berpajak", v(*b, "Berpajak")},
                       {"multisatuan", v(*b, "Multi Satuan")},
                       {"konsinyasi", v(*b, "Konsinyasi")},
                       {"tutup", v(*b, "Tutup")},
                       {"idkategori", v(*b, "Kode Kategori")},
                       {"idtipe", v(*b, "Tipe")},
                       {"idmerk", v(*b, "Merk")},
                       {"idsatuan", v(*b, "Kode Satuan")},
                       {"iduser", oleh.IdUser},
                       {"tgledit", CodeSQL("CURRENT_TIMESTAMP")}});
        // The unit is written here as well as on the item, so both rows name the same one.
        harga.AddRow({{"kodebarang", k},
                      {"idharga", 1},
                      {"hargajual", v(*b, "Harga Jual")},
                      {"idsatuan", v(*b, "Kode Satuan")}});
    }
    // A stored item keeps its key and its code's spelling; everything else is the row's.
    conn.execute(barang.InsertSQL());
    // Items and prices share the transaction, so a refused price takes the whole batch of items
    // back with it.
    conn.execute(harga.InsertSQL());
    trans.commit();
}

} // namespace

// The match is exact, case included, and the first column with that header is returned; -1 means
// there is none.
int TImporDef::IndeksKolom(const QString& header) const {
    for (int i = 0; i < Kolom.size(); ++i)
        if (Kolom[i].Header == header)
            return i;
    return -1;
}

// Needs a definition whose KunciHeader is one of its columns, as it is in all those built above.
const TKolomImpor& TImporDef::KolomKunci() const {
    return Kolom[IndeksKolom(KunciHeader)];
}

// A member without a definition gets the first one, the employee import, instead of an error. The
// reference points into the shared list and does not expire.
const TImporDef& ImporDef(NImpor member) {
    for (const TImporDef& d : Defs())
        if (d.Member == member)
            return d;
    return Defs().front();
}

// Kept by hand next to BuatDef and in the same order; a new import has to be added to both.
const QList<NImpor>& SemuaImpor() {
    static const QList<NImpor> semua{NImpor::imKaryawan, NImpor::imPelanggan, NImpor::imSuplier,
                                     NImpor::imKategori, NImpor::imSatuan,    NImpor::imMerk,
                                     NImpor::imTipe,     NImpor::imBarang,    NImpor::imStokAwal};
    return semua;
}

// Runs in three passes: find the columns, resolve all lookup texts, then convert and check row by
// row. It stops at the first fault, so the result is complete whenever it returns. progres, if
// given, receives the number of rows checked so far.
TDataImpor CekLembar(db::Connection& conn, const TImporDef& def, const xls::TLembar& lembar,
                     const TProgresImpor& progres) {
    TDataImpor data;
    data.Member = def.Member;
    const int sebut = lembar.Kolom(def.PesanHeader);
    // An indeks of -1 means a fault of the sheet itself: no record is named and row 1 is reported.
    // Otherwise the sheet's own row number is used, which need not be the index plus one.
    auto salah = [&](int indeks, const QString& header, const QString& alasan) {
        const QString nama =
            indeks >= 0 && sebut >= 0 ? xls::TeksSel(lembar.Baris[size_t(indeks)][size_t(sebut)]) : QString();
        const int nomor = indeks >= 0 ? lembar.NomorBaris[size_t(indeks)] : 1;
        return EImpor(def.Pesan + nama + QStringLiteral("\r\nBaris ") + QString::number(nomor) +
                          QStringLiteral(", kolom \"") + header + QStringLiteral("\": ") + alasan,
                      indeks, header);
    };

    std::vector<int> posisi;
    for (const TKolomImpor& k : def.Kolom) {
        // Positions come from the header texts, so the sheet may order its columns freely and hold
        // extra ones. Only a column that is to be written must be present; the others may keep a
        // negative position.
        posisi.push_back(lembar.Kolom(k.Header));
        if (posisi.back() < 0 && !k.Kolom.isEmpty())
            throw salah(-1, k.Header, QStringLiteral("tidak ada pada sheet"));
    }
    auto teksSel = [&](size_t r, int j) {
        return posisi[size_t(j)] < 0 ? QString() : xls::TeksSel(lembar.Baris[r][size_t(posisi[size_t(j)])]);
    };

    // One table of results per column, filled before the rows are converted, so the number of
    // queries depends on the distinct texts and not on the number of rows.
    std::vector<QHash<QString, QVariant>> lookup(size_t(def.Kolom.size()));
    for (int j = 0; j < def.Kolom.size(); ++j) {
        if (def.Kolom[j].Bentuk != NBentuk::bkLookup)
            continue;
        QStringList teks;
        QSet<QString> ada;
        for (size_t r = 0; r < lembar.Baris.size(); ++r) {
            // Texts are made unique by exact spelling only. "A1" and "a1" both enter the query,
            // which is harmless as the results merge under one normalised key.
            const QString t = teksSel(r, j);
            // A text the database cannot hold is looked up by no one: its row is
            // refused below.
            if (!t.trimmed().isEmpty() && !ada.contains(t) && KarakterDiLuar(t).isEmpty()) {
                ada.insert(t);
                teks << t;
            }
        }
        lookup[size_t(j)] = CariLookup(conn, def.Kolom[j].Lookup, teks, &data.InfoBarang);
    }

    const int ik = def.IndeksKolom(def.KunciHeader);
    // The category import has these two headers as well, so the index alone does not tell the item
    // import apart; that is why the rule below also tests Member.
    const int iKategori = def.IndeksKolom(QStringLiteral("Kode Kategori"));
    const int iGrup = def.IndeksKolom(QStringLiteral("Jenis Transaksi"));
    const int iGudang = def.IndeksKolom(QStringLiteral("TempatWadah"));
    QHash<QString, int> kunciAda;
    data.Baris.reserve(lembar.Baris.size());
    for (size_t r = 0; r < lembar.Baris.size(); ++r) {
        const int indeks = int(r);
        TBarisImpor b;
        b.Indeks = indeks;
        b.NomorBaris = lembar.NomorBaris[r];
        b.Nilai.resize(size_t(def.Kolom.size()));
        for (int j = 0; j < def.Kolom.size(); ++j) {
            const TKolomImpor& k = def.Kolom[j];
            if (k.Kolom.isEmpty())
                continue;
            const QVariant sel =
                posisi[size_t(j)] < 0 ? QVariant() : lembar.Baris[r][size_t(posisi[size_t(j)])];
            const QString teks = xls::TeksSel(sel);
            // Before any lookup or write: the server would refuse it, or store "?".
            if (const QString luar = KarakterDiLuar(teks); !luar.isEmpty())
                throw salah(indeks, k.Header, STeksKarakter.arg(luar));
            const bool kosong = teks.trimmed().isEmpty();
            // A category may be missing for "Jasa" but not for "Barang". The comparison can be
            // exact because the type was already replaced by the spelling in the choice list.
            const bool wajib = k.Wajib || (def.Member == NImpor::imBarang && j == iKategori &&
                                           b.Nilai[size_t(iGrup)].toString() == QLatin1String("Barang"));
            if (wajib && kosong)
                throw salah(indeks, k.Header, QStringLiteral("harus diisi"));
            QVariant& nilai = b.Nilai[size_t(j)];
            switch (k.Bentuk) {
            case NBentuk::bkTeks:
                if (kosong && k.NullJikaKosong) {
                    nilai = QVariant();
                    break;
                }
                if (!k.Pilihan.isEmpty()) {
                    const auto it = std::find_if(k.Pilihan.begin(), k.Pilihan.end(), [&](const QString& p) {
                        return p.compare(teks.trimmed(), Qt::CaseInsensitive) == 0;
                    });
                    if (it == k.Pilihan.end())
                        throw salah(indeks, k.Header,
                                    QStringLiteral("harus salah satu dari ") +
                                        k.Pilihan.join(QStringLiteral(", ")));
                    // Takes the list's spelling, not the cell's.
                    nilai = *it;
                    break;
                }
                // Counts the text as typed, outer blanks included, because it is stored that way.
                // With a limit of 5, "KARTON" is refused for its 6 characters.
                if (k.Panjang > 0 && teks.size() > k.Panjang)
                    throw salah(indeks, k.Header,
                                QStringLiteral("terlalu panjang, paling banyak ") +
                                    QString::number(k.Panjang) + QStringLiteral(" karakter"));
                nilai = teks;
                break;
            case NBentuk::bkAngka: {
                Decimal d;
                if (!kosong && !AngkaDariTeks(teks, &d))
                    throw salah(indeks, k.Header, QStringLiteral("bukan angka"));
                // An empty cell leaves d at its default, which this test treats as zero, so it
                // passes.
                if (k.TakNegatif && d < Decimal())
                    throw salah(indeks, k.Header, QStringLiteral("tidak boleh kurang dari 0"));
                nilai = QVariant::fromValue(d);
                break;
            }
            case NBentuk::bkBulat: {
                Decimal d;
                if (!kosong && !AngkaDariTeks(teks, &d))
                    throw salah(indeks, k.Header, QStringLiteral("bukan angka"));
                // A remainder means there is a fraction: 1.5 is refused, 1.0 is not. The limit of
                // 1000000000 either way has to be tested before the cast below, as it keeps the
                // result inside a 32-bit int.
                if (d.units() % Decimal::One != 0 || d > Decimal(1000000000) || d < Decimal(-1000000000))
                    throw salah(indeks, k.Header, QStringLiteral("bukan bilangan bulat"));
                const int n = int(d.units() / Decimal::One);
                if (k.Flag && n != 0 && n != 1)
                    throw salah(indeks, k.Header, QStringLiteral("harus 0 atau 1"));
                nilai = n;
                break;
            }
            case NBentuk::bkTanggal: {
                if (kosong) {
                    // Day 0 of spreadsheet date serials stands for "no date", so the column
                    // receives a date and never null.
                    nilai = QDate(1899, 12, 30);
                    break;
                }
                const auto t = TanggalDariSel(sel, teks);
                if (!t || !t->isValid())
                    throw salah(indeks, k.Header, QStringLiteral("bukan tanggal"));
                nilai = *t;
                break;
            }
            case NBentuk::bkLookup: {
                if (kosong) {
                    nilai = QVariant();
                    break;
                }
                // Normalised as in CariLookup, so a cell that differs from the stored text only in
                // case or trailing blanks is found.
                const auto it = lookup[size_t(j)].constFind(NormalKunci(teks));
                if (it == lookup[size_t(j)].constEnd())
                    throw salah(indeks, k.Header,
                                QStringLiteral("\"") + teks + QStringLiteral("\" tidak ditemukan"));
                nilai = *it;
                break;
            }
            }
        }
        // A repeated key would write one row twice; the opening stock's line is an
        // item in a warehouse.
        QString kunci = NormalKunci(b.Nilai[size_t(ik)].toString());
        // The line break keeps the two parts apart: without it item 1 in warehouse 23 and item 12
        // in warehouse 3 would both read "123". The same item in two warehouses is allowed.
        if (iGudang >= 0)
            kunci += QLatin1Char('\n') + b.Nilai[size_t(iGudang)].toString();
        // Lookup keys are compared by the id they resolved to, so two spellings of one item code
        // count as the same line. The message gives the row number of the earlier one.
        const auto sama = kunciAda.constFind(kunci);
        if (sama != kunciAda.constEnd())
            throw salah(indeks, def.KunciHeader,
                        QStringLiteral("sama dengan baris ") + QString::number(*sama));
        kunciAda.insert(kunci, b.NomorBaris);
        data.Baris.push_back(std::move(b));
        if (progres)
            progres(indeks + 1);
    }
    return data;
}

// Saves a single row in a transaction of its own. oleh is used only for items, which record the
// user.
void SimpanBarisImpor(db::Connection& conn, const TImporDef& def, const TBarisImpor& baris,
                      const TPenyimpanImpor& oleh) {
    if (def.Member == NImpor::imBarang)
        SimpanBarisBarang(conn, def, {&baris}, oleh);
    else
        SimpanBarisUmum(conn, def, baris);
}

// Expects data that CekLembar built with the same def. Rows stored before a failure stay stored,
// unless the caller has a transaction of its own, and the exception carries the index of the
// failing row.
void SimpanImpor(db::Connection& conn, const TImporDef& def, const TDataImpor& data,
                 const TPenyimpanImpor& oleh, const TProgresImpor& progres) {
    const int sebut = def.IndeksKolom(def.PesanHeader);
    int selesai = 0;
    // Saves the half-open range from dari up to but not including sampai, and stops at the first
    // failure. The server's error is wrapped so that the caller learns which record it belongs to.
    const auto satuSatu = [&](size_t dari, size_t sampai) {
        for (size_t i = dari; i < sampai; ++i) {
            const TBarisImpor& b = data.Baris[i];
            try {
                SimpanBarisImpor(conn, def, b, oleh);
            } catch (const std::exception& e) {
                throw EImpor(def.Pesan + b.Nilai[size_t(sebut)].toString() + QStringLiteral("\r\n") +
                                 UserErrorText(e),
                             b.Indeks, def.PesanHeader);
            }
            if (progres)
                progres(++selesai);
        }
    };
    // Items go a few hundred to a transaction (one durable commit for many rows);
    // a batch the server refuses goes back and is saved again row by row, so the
    // rows before the failing one are written and the failing one is named. Inside
    // a caller's transaction, which commits nothing of its own, row by row.
    constexpr size_t Potong = 500;
    if (def.Member != NImpor::imBarang || conn.inTransaction()) {
        satuSatu(0, data.Baris.size());
        return;
    }
    for (size_t awal = 0; awal < data.Baris.size(); awal += Potong) {
        // With 1200 items the batches are 0 to 499, 500 to 999 and 1000 to 1199; the minimum cuts
        // the last one short.
        const size_t akhir = std::min(data.Baris.size(), awal + Potong);
        std::vector<const TBarisImpor*> baris;
        for (size_t i = awal; i < akhir; ++i)
            baris.push_back(&data.Baris[i]);
        try {
            SimpanBarisBarang(conn, def, baris, oleh);
        } catch (const std::exception&) {
            // If index 700 is refused, 500 to 699 are saved again singly, then EImpor leaves the
            // function and the third batch is not tried. If every row passes this time, the loop
            // goes on with the next batch.
            satuSatu(awal, akhir);
            continue;
        }
        // Progress is reported only after the batch is stored, so rows that are retried singly are
        // not counted twice.
        for (size_t i = awal; i < akhir && progres; ++i)
            progres(++selesai);
    }
}

// Builds one document from all rows and returns what SimpanStokAwal gives back. An empty sheet is
// refused before anything is written.
QString SimpanImporStokAwal(db::Connection& conn, const TDataImpor& data, const TPenyimpanImpor& oleh) {
    if (data.Baris.empty())
        RaiseRefusal(QStringLiteral("Tidak ada data stok awal pada sheet"));
    TStokAwal dok;
    dok.Tanggal = oleh.Tanggal;
    dok.Memo = QStringLiteral("Penyesuaian stok awal");
    dok.IdKaryawan = oleh.IdKaryawan;
    dok.IdUser = oleh.IdUser;
    dok.Baris.reserve(data.Baris.size());
    for (const TBarisImpor& b : data.Baris) {
        // This is the item key the lookup put in place of the code, and the same text InfoBarang
        // is filed under, which is how the name and unit are found.
        const QString kode = b.Nilai[0].toString();
        const auto info = data.InfoBarang.value(kode);
        // The indexes follow the column order of the opening stock definition: item, warehouse,
        // quantity, cost price, memo.
        dok.Baris.push_back(TBarisStokAwal{kode, b.Nilai[1].toInt(), info.first, DecimalDari(b.Nilai[2]),
                                           info.second, DecimalDari(b.Nilai[3]), b.Nilai[4].toString()});
    }
    return SimpanStokAwal(conn, dok);
}

// Gives a workbook with a single row of headers, including those of columns that are never
// written. It uses Header and not the title shown to users, because CekLembar matches a filled-in
// sheet by Header.
QByteArray TemplateImpor(const TImporDef& def) {
    std::vector<QString> header;
    for (const TKolomImpor& k : def.Kolom)
        header.push_back(k.Header);
    return report::xlsWorkbook({header}, QStringLiteral("Sheet1"));
}
