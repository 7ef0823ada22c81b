/*
 * Lets the user enter a purchase with its lines, keeps the amounts up to date, and hands the
 * finished document to the save. The lines being edited are rows of a temporary table on the
 * window's connection, while the header stays in the widgets and a few id fields. Posting a row
 * first rewrites its derived amounts and then recomputes the summary from the table. A stored
 * purchase is copied into the table by SQL; the item, unit and discount lookups work on the
 * current row. Totals and save both start from the same gathered document value.
 */
#include "purchasing/forms/BeliBarangUnit.h"
#include "forms/EditAngka.h"
#include "inventory/PostingStokUnit.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "platform/SqlLiterals.h"
#include "trade/PenjualanHitung.h"
#include "trade/forms/DiskonABCUnit.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int KindNotaBeli = 2;

// A temporary table belongs to its connection, not to the window, so a window opened again on that
// connection can find it with old rows; hence IF NOT EXISTS here and the TRUNCATE before each
// fill. hargabelitemp holds the price per base unit, from which a unit change computes hargabeli.
// The discount amounts are per unit of qty, not per line.
const QString SqlBuatBeliTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS belidetailtemp ("
    "nourut INT(11) NOT NULL AUTO_INCREMENT, kodebarang VARCHAR(20) NOT NULL, kode VARCHAR(20) NOT NULL, "
    "namabarang VARCHAR(50), qty DECIMAL(19,4), idsatuan INT(11), satuan VARCHAR(30) NOT NULL, "
    "hargabeli DECIMAL(19,4) DEFAULT '0.0000', hargabelitemp DECIMAL(19,4) DEFAULT '0.0000', "
    "diskpersen DECIMAL(19,4) DEFAULT '0.0000', disknominal DECIMAL(19,4) DEFAULT '0.0000', "
    "disknilai DECIMAL(19,4) DEFAULT '0.0000', diskabc VARCHAR(20) DEFAULT '0', "
    "diskabcnominal DECIMAL(19,4) DEFAULT '0.0000', disktotal DECIMAL(19,4), "
    "hargajual DECIMAL(19,4) DEFAULT '0.0000', subtotal DECIMAL(19,4), memo VARCHAR(50), "
    "hargajual_lama DECIMAL(19,4) DEFAULT '0.0000', status ENUM('-','Bonus') DEFAULT '-', "
    "kadaluarsa DATE, PRIMARY KEY (nourut)) ENGINE=INNODB DEFAULT CHARSET=utf8");

// A stored purchase's lines into the window's table. A line's conversion starts
// from its price per base unit: the stored price over its unit's factor.
const QString SqlMuatBaris = QStringLiteral(
    "INSERT INTO belidetailtemp (nourut, kodebarang, kode, namabarang, qty, idsatuan, satuan, hargabeli, "
    "hargabelitemp, diskpersen, disknominal, disknilai, diskabc, diskabcnominal, disktotal, hargajual, "
    "subtotal, memo, hargajual_lama, status, kadaluarsa) "
    "SELECT bd.nourut, bd.kodebarang, IFNULL(b.kode, bd.kodebarang), bd.namabarang, bd.qty, bd.idsatuan, "
    "IFNULL(s.satuan, ''), bd.hargabeli, bd.hargabeli / IF(b.idsatuan <> bd.idsatuan, "
    "IFNULL((SELECT NULLIF(bs.jumlahasli, 0) FROM barang_satuan bs WHERE bs.kodebarang = bd.kodebarang "
    "AND bs.idsatuan_konv = bd.idsatuan LIMIT 1), 1), 1), bd.diskpersen, bd.disknominal, bd.disknilai, "
    "bd.diskabc, bd.diskabcnominal, bd.disknominal + bd.disknilai + bd.diskabcnominal, ROUND(bd.hargajual), "
    "bd.qty * (bd.hargabeli - (bd.disknominal + bd.disknilai + bd.diskabcnominal)), bd.memo, "
    "bd.hargajual_lama, bd.status, bd.kadaluarsa FROM belidetail bd "
    "LEFT JOIN barang b ON b.kodebarang = bd.kodebarang LEFT JOIN satuan s ON s.idsatuan = bd.idsatuan "
    "WHERE bd.nofaktur = :no ORDER BY bd.nourut");

// The fields of the prices and discounts: hidden from the price-hiding twin.
const QStringList KolomHarga{"hargabeli",      "diskpersen", "disknominal", "disknilai", "diskabc",
                             "diskabcnominal", "disktotal",  "subtotal",    "hargajual"};

// An id of 0 means nothing has been chosen. It becomes a null value, so the document carries no
// key where there is none instead of a reference to a row 0.
QVariant Kunci(int id) {
    return id == 0 ? QVariant() : QVariant(id);
}

} // namespace

TfrmBeliBarang::TfrmBeliBarang(QWidget* parent) : TfrmFaktur(parent) {
    setObjectName(QStringLiteral("frmBeliBarang"));
    setWindowTitle(QStringLiteral("Pembelian"));

    TambahHeader(QStringLiteral("No. Faktur"), NomorKosong(QStringLiteral("edtNoNota"), edtNoNota));
    TambahHeader(QStringLiteral("Supplier"),
                 Pilihan(QStringLiteral("Supplier"), edtSupplier, btnCariSupplier));
    dtpTglBeli = new QDateEdit(pnlHeader);
    dtpTglBeli->setObjectName(QStringLiteral("dtpTglBeli"));
    dtpTglBeli->setCalendarPopup(true);
    dtpTglBeli->setDisplayFormat(fmt::DateFormat);
    TambahHeader(QStringLiteral("Tanggal Beli"), dtpTglBeli);
    edtAlamat = new QLineEdit(pnlHeader);
    edtAlamat->setObjectName(QStringLiteral("edtAlamat"));
    // Address and phone follow the supplier: PilihSupplier and LoadData fill them, and Nilai
    // leaves them out because the document refers to the supplier by IdSupplier alone.
    edtAlamat->setReadOnly(true);
    TambahHeader(QStringLiteral("Alamat"), edtAlamat);
    TambahHeader(QStringLiteral("Karyawan"),
                 Pilihan(QStringLiteral("Karyawan"), edtKaryawan, btnCariKaryawan));
    edtTelp = new QLineEdit(pnlHeader);
    edtTelp->setObjectName(QStringLiteral("edtTelp"));
    edtTelp->setReadOnly(true);
    TambahHeader(QStringLiteral("Telp"), edtTelp);
    TambahHeader(QStringLiteral("Gudang"),
                 Pilihan(QStringLiteral("Penyimpanan"), edtPenyimpanan, btnCariPenyimpanan));
    TambahHeader(QStringLiteral("Termin"), Pilihan(QStringLiteral("Termin"), edtTermin, btnCariTermin));
    TambahHeader(QString(), new QLabel(pnlHeader));
    dtpTglJatuhTempo = new QDateEdit(pnlHeader);
    dtpTglJatuhTempo->setObjectName(QStringLiteral("dtpTglJatuhTempo"));
    dtpTglJatuhTempo->setDisplayFormat(fmt::DateFormat);
    TambahHeader(QStringLiteral("Jatuh Tempo"), dtpTglJatuhTempo);

    // Rows are shown by nourut descending, so the line added last stands on top. BarisTemp reads
    // them ascending, which gives the save the lines in the order they were entered.
    BuatGrid(QStringLiteral("belidetailtemp"), SqlBuatBeliTemp, QStringLiteral("nourut DESC"),
             {KolomBaris("kode", "Kode", false), KolomBaris("namabarang", "Nama Barang"),
              KolomBaris("qty", "Qty", false), KolomBaris("idsatuan", "idsatuan", true, false),
              KolomBaris("satuan", "Satuan", false), KolomBaris("hargabeli", "Harga Beli", false),
              KolomBaris("diskpersen", "Diskon|%", false), KolomBaris("disknominal", "Diskon|Nominal"),
              KolomBaris("disknilai", "Diskon|Nilai", false), KolomBaris("diskabc", "Diskon|(a+b+c)", false),
              KolomBaris("diskabcnominal", "Diskon|Nominal (a+b+c)"), KolomBaris("disktotal", "Diskon|Total"),
              KolomBaris("subtotal", "Subtotal"), KolomBaris("hargajual", "Harga Jual", false),
              KolomBaris("memo", "memo", false), KolomBaris("status", "Status", false),
              KolomBaris("kadaluarsa", "Tgl Kadaluarsa", false)},
             QStringLiteral("kode"));
    FooterSubtotal(QStringLiteral("disktotal"), QStringLiteral("subtotal"));
    dbgTemp->setColumnFormat({QStringLiteral("qty"), QStringLiteral("hargabeli"),
                              QStringLiteral("disknominal"), QStringLiteral("disknilai"),
                              QStringLiteral("diskabcnominal"), QStringLiteral("disktotal"),
                              QStringLiteral("subtotal"), QStringLiteral("hargajual")},
                             fmt::AmountFormat);
    // The search cells hand on what was typed as the keyword for the item and unit lookups. The
    // diskabc cell drops the text, because its dialog starts from the discount stored in the row.
    dbgTemp->setSearch(QStringLiteral("kode"), [this](const QString& t) { CariBarangBaris(t); });
    dbgTemp->setSearch(QStringLiteral("satuan"), [this](const QString& t) { GantiSatuanBaris(t); });
    dbgTemp->setSearch(QStringLiteral("diskabc"), [this](const QString&) { DiskonABCBaris(); });
    // The two hooks depend on their order. Before the post, the derived amounts are put into the
    // row so that they go out in the same write; after it, HitungTotal queries the table, where
    // the new row can by then be found. Totals taken before the post would miss the change.
    qryTemp->beforePost = [this] { SebelumPost(); };
    connect(qryTemp, &db::Query::afterPost, this, [this] { RunHandler(this, [this] { HitungTotal(); }); });

    BuatRingkasan(QStringLiteral("Subtotal"));
    edtBiayaAngkut = new TEditAngka(QStringLiteral("edtBiayaAngkut"), pnlSummary);
    TambahSummary(QStringLiteral("Biaya Angkut / Pengiriman"), edtBiayaAngkut);
    // Freight is part of the document total but of no line, so no row post would bring the summary
    // up to date when it changes.
    HitungSaatBerubah({edtBiayaAngkut});
    TambahPetunjuk();

    OnClick(btnCariSupplier, [this] { PilihSupplier(); });
    OnClick(btnCariKaryawan, [this] { PilihKaryawanKe(edtKaryawan, IdKaryawan); });
    OnClick(btnCariPenyimpanan, [this] { PilihGudangKe(edtPenyimpanan, IdGudang); });
    OnClick(btnCariTermin, [this] { PilihTermin(); });
    OnClick(btnDiskonABC, [this] {
        // The amount stands as computed on this subtotal: later lines change it not.
        const THasilDiskonABC h = ShowDiskonABCSubTotal(edtSubTotal->Nilai(), edtDiskonABC->text());
        edtDiskonABC->setText(h.DiskonABC);
        edtDiskonABCNominal->SetNilai(h.Nominal);
        HitungTotal();
    });

    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    // Key is read when the hook runs, not here, so it may still be set after the constructor has
    // finished.
    SetHook(_OnLoad, [this] { LoadData(Key.toString()); });
}

// The hiding for Khusus has to wait until here: TfrmBeliKhusus sets the flag in its own
// constructor body, which runs after the constructor above, so a test there would still see false.
void TfrmBeliBarang::FormCreate() {
    TfrmFaktur::FormCreate();
    if (Khusus) {
        // Prices and discounts are kept as the lookup gave them, never shown nor
        // reachable; no freight and no note.
        SembunyikanHarga(KolomHarga, {edtBiayaAngkut});
        chkCetakNota->hide();
        chkCetakNota->setChecked(false);
    }
    qryTemp->open();
}

// Brings the window back to an empty new purchase. The cleared NoFaktur marks it as new, and the
// zero ids make btnSimpanClick refuse the save until supplier, term and warehouse have been
// chosen. The employee is not cleared but filled in further down from the current user.
void TfrmBeliBarang::_OnClearFormExecute() {
    Mengisi = true;
    NoFaktur.clear();
    IdTermin = IdSupplier = IdGudang = 0;
    for (QLineEdit* e : {edtNoNota, edtSupplier, edtAlamat, edtTelp, edtTermin, edtPenyimpanan})
        e->clear();
    KosongkanRingkasan();
    edtNoNota->setEnabled(true);
    // The server's date is preferred so that workstations with differing clocks propose the same
    // day; the local date serves when there is no database module. The due date starts equal to
    // the purchase date until a term is chosen.
    const QDate hari = KsDB ? KsDB->ServerTime().date() : QDate::currentDate();
    dtpTglBeli->setDate(hari);
    dtpTglJatuhTempo->setDate(hari);
    // TRUNCATE also restarts the AUTO_INCREMENT counter, so the first line of the next purchase
    // gets nourut 1 again; a DELETE would let the numbers run on.
    Connection().execute(QStringLiteral("TRUNCATE TABLE belidetailtemp"));
    const TDataKaryawan k = GetDataKaryawan(CurrentUser.IdKaryawan);
    // A user without an employee record gives a null id, which toInt turns into 0, and the
    // required-field check at saving then asks for an employee.
    IdKaryawan = k.idkaryawan.toInt();
    edtKaryawan->setText(k.nama);
    Mengisi = false;
    BacaBaris();
    // Reset last, after the fields above have been filled, so that the form starts out as
    // untouched by the user.
    InputStarted = false;
}

void TfrmBeliBarang::LoadData(const QString& No) {
    db::Connection& c = Connection();
    // Left joins keep the purchase loadable when it has no term or employee, or when a master row
    // it refers to no longer exists; the names concerned then simply stay empty.
    auto q = OpenReadOnlyQuery(
        QStringLiteral("SELECT b.*, t.termin, k.nama AS karyawan, s.nama AS supplier, s.alamat, s.telp, "
                       "g.asalgudang FROM beli b LEFT JOIN supplier s ON s.idsupplier = b.idsupplier "
                       "LEFT JOIN termin t ON t.idtermin = b.idtermin "
                       "LEFT JOIN karyawan k ON k.idkaryawan = b.idkaryawan "
                       "LEFT JOIN gudang g ON g.idgudang = b.idgudang WHERE b.nofaktur = %1")
            .arg(QuotedSQL(No)),
        &c);
    // Tested before any field or the temporary table is touched, so a document that no longer
    // exists does not leave the window half filled.
    if (q->isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    const auto teks = [&](const char* f) { return q->asString(QLatin1String(f)); };
    const auto angka = [&](const char* f) { return q->asDecimal(QLatin1String(f)); };
    Mengisi = true;
    NoFaktur = teks("nofaktur");
    // Null and empty differ here: a null nonota unchecks chkKosong and disables the field, while
    // an empty text keeps both on. Nilai maps the other way, so loading and saving a purchase
    // without a number keeps it null.
    const bool adaNota = !q->value(QStringLiteral("nonota")).isNull();
    chkKosong->setChecked(adaNota);
    edtNoNota->setEnabled(adaNota);
    edtNoNota->setText(teks("nonota"));
    dtpTglBeli->setDate(q->value(QStringLiteral("tanggal")).toDate());
    dtpTglJatuhTempo->setDate(q->value(QStringLiteral("jatuhtempo")).toDate());
    IdKaryawan = int(q->asInteger(QStringLiteral("idkaryawan")));
    edtKaryawan->setText(teks("karyawan"));
    IdTermin = int(q->asInteger(QStringLiteral("idtermin")));
    edtTermin->setText(teks("termin"));
    IdSupplier = int(q->asInteger(QStringLiteral("idsupplier")));
    edtSupplier->setText(teks("supplier"));
    edtAlamat->setText(teks("alamat"));
    edtTelp->setText(teks("telp"));
    IdGudang = int(q->asInteger(QStringLiteral("idgudang")));
    edtPenyimpanan->setText(teks("asalgudang"));
    // Just the inputs of the summary are put back here. The amounts that follow from them are
    // computed by HitungTotal at the end, once the lines are in the table.
    IsiRingkasan(angka("diskpersen"), angka("disknilai"), teks("diskabc"), angka("diskabcnominal"),
                 angka("pajakpersen"), teks("memo"));
    // The price-hiding window neither shows nor writes the freight.
    edtBiayaAngkut->SetNilai(Khusus ? Decimal() : angka("biayaangkut"));
    Mengisi = false;
    c.execute(QStringLiteral("TRUNCATE TABLE belidetailtemp"));
    // These rows do not pass through qryTemp, so SebelumPost does not run for them and the
    // statement computes the derived columns itself. Take qty 3, hargabeli 10000, disknominal 1000
    // and disknilai 500: disktotal is 1500 and subtotal 3 * 8500 = 25500. In a unit of factor 12,
    // a price of 120000 gives a hargabelitemp of 10000. The divisor is 1 for the base unit, and
    // also when the factor is missing or zero.
    c.execute(SqlMuatBaris, {{QStringLiteral("no"), No}});
    BacaBaris();
    HitungTotal();
}

namespace {

// One line of the temporary table (the current row of q), its amounts computed.
TBarisBeli BarisBeliDari(const db::Query& q) {
    TBarisBeli b;
    b.NoUrut = int(q.asInteger(QStringLiteral("nourut")));
    b.KodeBarang = q.asString(QStringLiteral("kodebarang"));
    b.NamaBarang = q.asString(QStringLiteral("namabarang"));
    b.Qty = q.asDecimal(QStringLiteral("qty"));
    b.IdSatuan = int(q.asInteger(QStringLiteral("idsatuan")));
    b.HargaBeli = q.asDecimal(QStringLiteral("hargabeli"));
    b.DiskPersen = q.asDecimal(QStringLiteral("diskpersen"));
    b.DiskNilai = q.asDecimal(QStringLiteral("disknilai"));
    b.DiskAbc = q.asString(QStringLiteral("diskabc"));
    b.DiskAbcNominal = q.asDecimal(QStringLiteral("diskabcnominal"));
    b.HargaJual = q.asDecimal(QStringLiteral("hargajual"));
    // Kept as a variant so that a null memo stays null instead of turning into an empty text.
    b.Memo = q.value(QStringLiteral("memo"));
    b.HargaJualLama = q.asDecimal(QStringLiteral("hargajual_lama"));
    b.Status = q.asString(QStringLiteral("status"));
    b.Kadaluarsa = q.value(QStringLiteral("kadaluarsa")).toDate();
    // DiskNominal is not read from the row above; it comes from this computation. A caller
    // therefore gets amounts that fit the row's present quantity, price and discounts, even while
    // the stored derived columns are still the old ones.
    HitungBarisBeli(b);
    return b;
}

} // namespace

// Reads the table itself, not the grid's query, so an edit that has not been posted yet is missing
// from the result. Rows without an item code are entry lines not filled in yet and are left out.
// The query has to use this window's connection, since no other one can see the temporary table.
std::vector<TBarisBeli> TfrmBeliBarang::BarisTemp() const {
    std::vector<TBarisBeli> out;
    auto q = OpenReadOnlyQuery(
        QStringLiteral("SELECT * FROM belidetailtemp WHERE kodebarang <> '' ORDER BY nourut"), &Connection());
    for (q->first(); !q->eof(); q->next()) {
        out.push_back(BarisBeliDari(*q));
    }
    return out;
}

// Gathers the window into one value, for the running totals as well as for the save. Employee and
// term pass through Kunci and may be null; supplier and warehouse go in as plain ids, where 0
// stands for not chosen, so the save checks them beforehand.
TBeli TfrmBeliBarang::Nilai() const {
    TBeli b;
    b.NoFaktur = NoFaktur;
    b.NoNota = chkKosong->isChecked() ? QVariant(edtNoNota->text()) : QVariant();
    b.Tanggal = dtpTglBeli->date();
    b.IdSupplier = IdSupplier;
    b.IdKaryawan = Kunci(IdKaryawan);
    b.IdGudang = IdGudang;
    b.IdTermin = Kunci(IdTermin);
    b.JatuhTempo = dtpTglJatuhTempo->date();
    b.DiskPersen = edtDiskPersen->Nilai();
    b.DiskNilai = edtDiskNilai->Nilai();
    b.DiskAbc = edtDiskonABC->text();
    b.DiskAbcNominal = edtDiskonABCNominal->Nilai();
    b.PajakPersen = edtPersenPajak->Nilai();
    b.Memo = Memo->text();
    b.IdUser = CurrentUser.IdUser;
    // Separates a freight of zero entered in the full window from the zero of the price-hiding
    // one, which just means that freight was not part of the entry.
    b.DenganAngkut = !Khusus;
    b.BiayaAngkut = Khusus ? Decimal() : edtBiayaAngkut->Nilai();
    b.Baris = BarisTemp();
    return b;
}

// Computes everything anew from the table and the summary fields instead of adding differences, so
// a changed or removed line cannot leave a remainder in the totals. Each call queries the table
// once.
void TfrmBeliBarang::HitungTotal() {
    const TBeli b = Nilai();
    const TTotalBeli t =
        HitungTotalBeli(b.Baris, b.DiskPersen, b.DiskNilai, b.DiskAbcNominal, b.PajakPersen, b.BiayaAngkut);
    TampilkanRingkasan(t.Subtotal, t.DiskNominal, t.PajakNominal, t.Total);
}

// A line's amounts follow its quantity, price and discounts whenever it is written.
void TfrmBeliBarang::SebelumPost() {
    // Mengisi marks writes made by the window itself. A caller that wants the amounts refreshed
    // must clear it before posting, as GantiSatuanBaris does. A row without an item has nothing to
    // compute.
    if (Mengisi || qryTemp->asString(QStringLiteral("kodebarang")).isEmpty())
        return;
    const TBarisBeli b = BarisBeliDari(*qryTemp);
    Mengisi = true;
    qryTemp->setValue(QStringLiteral("disknominal"), QVariant::fromValue(b.DiskNominal));
    qryTemp->setValue(QStringLiteral("disktotal"), QVariant::fromValue(b.DiskTotal()));
    qryTemp->setValue(QStringLiteral("subtotal"), QVariant::fromValue(b.Subtotal()));
    Mengisi = false;
}

void TfrmBeliBarang::CariBarangBaris(const QString& Keyword) {
    // Items are bought from a supplier: it comes first.
    if (!CekWajib({{edtSupplier, QStringLiteral("Supplier"), IdSupplier == 0}})) {
        // Cancelling drops the text typed into the code cell, so no row is left with a code that
        // was never looked up.
        if (qryTemp->isEditing())
            qryTemp->cancel();
        return;
    }
    TFilterBarang f;
    // Consignment goods are kept out of this lookup, and an item is listed once instead of once
    // per unit: IsiBaris starts in the base unit and GantiSatuanBaris changes it afterwards.
    f.Konsinyasi = false;
    f.SatuBarisPerBarang = true;
    const TDataBarang b = PilihBarang ? PilihBarang(Keyword, f) : CariBarang(Keyword, f);
    IsiBaris(b);
}

// Fills the row with quantity 1 and no discount, which is why the subtotal can be written as the
// cost itself. hargabeli and hargabelitemp start equal because the row starts in the base unit.
// hargajual_lama keeps the selling price as it was at entry beside the editable hargajual. The
// name is cut to 50 characters, the width of its column.
void TfrmBeliBarang::IsiBaris(const TDataBarang& b) {
    // The item's last cost per base unit, its base unit, its current selling price.
    IsiBarisBarang(b.kodebarang, {{"kodebarang", b.kodebarang},
                                  {"kode", b.kode},
                                  {"namabarang", b.nama.left(50)},
                                  {"idsatuan", b.idsatuan},
                                  {"satuan", b.satuan},
                                  {"hargabeli", QVariant::fromValue(b.hargapokok)},
                                  {"hargabelitemp", QVariant::fromValue(b.hargapokok)},
                                  {"qty", QVariant::fromValue(Decimal(1))},
                                  {"diskpersen", QVariant::fromValue(Decimal())},
                                  {"disknominal", QVariant::fromValue(Decimal())},
                                  {"disknilai", QVariant::fromValue(Decimal())},
                                  {"diskabc", QStringLiteral("0")},
                                  {"diskabcnominal", QVariant::fromValue(Decimal())},
                                  {"disktotal", QVariant::fromValue(Decimal())},
                                  {"hargajual", QVariant::fromValue(b.hargajual)},
                                  {"hargajual_lama", QVariant::fromValue(b.hargajual)},
                                  {"subtotal", QVariant::fromValue(b.hargapokok)},
                                  {"status", QStringLiteral("-")}});
}

// A line's unit changes only here; its price is its price per base unit times
// the chosen unit's factor.
void TfrmBeliBarang::GantiSatuanBaris(const QString& Teks) {
    // Window prices convert by the factor to the base unit.
    const auto satuan = PilihSatuanBaris(QStringLiteral("bs.jumlahasli"), Teks);
    if (!satuan)
        return;
    if (!qryTemp->isEditing())
        qryTemp->edit();
    // With a hargabelitemp of 10000, a unit of factor 12 gives a hargabeli of 120000, and going
    // back to factor 1 gives 10000 again. hargabelitemp itself is left alone, so repeated changes
    // do not build on one another.
    const Decimal harga = HargaSatuan(qryTemp->asDecimal(QStringLiteral("hargabelitemp")), satuan->Faktor);
    Mengisi = true;
    qryTemp->setValue(QStringLiteral("idsatuan"), satuan->IdSatuan);
    qryTemp->setValue(QStringLiteral("satuan"), satuan->Satuan);
    qryTemp->setValue(QStringLiteral("hargabeli"), QVariant::fromValue(harga));
    // Cleared before the post on purpose: SebelumPost returns early while the flag is set, and the
    // subtotal would keep the amount of the former unit.
    Mengisi = false;
    qryTemp->post();
    // The line's own nourut is passed along so that the cursor can return to this line after the
    // rows have been read again.
    BacaBaris(qryTemp->value(QStringLiteral("nourut")));
}

void TfrmBeliBarang::DiskonABCBaris() {
    if (qryTemp->isEmpty() || qryTemp->asString(QStringLiteral("kodebarang")).isEmpty())
        return;
    const QString abc = qryTemp->asString(QStringLiteral("diskabc"));
    // The dialog works on the price of one unit, so the amount it returns is per unit too. With an
    // empty diskabc it starts from zero instead of an amount left in the row.
    const THasilDiskonABC h =
        ShowDiskonABC(qryTemp->asDecimal(QStringLiteral("hargabeli")), abc, QStringLiteral("beli"),
                      abc.isEmpty() ? Decimal() : qryTemp->asDecimal(QStringLiteral("diskabcnominal")));
    if (!qryTemp->isEditing())
        qryTemp->edit();
    qryTemp->setValue(QStringLiteral("diskabc"), h.DiskonABC);
    qryTemp->setValue(QStringLiteral("diskabcnominal"), QVariant::fromValue(h.Nominal));
    // Mengisi is not set here, so this post runs SebelumPost for the line's amounts and then
    // HitungTotal for the document.
    qryTemp->post();
}

void TfrmBeliBarang::PilihSupplier() {
    const TDataSupplier s = PilihDataSupplier(edtSupplier->text());
    // A null id means the lookup ended without a choice; the supplier already on the window then
    // stays, id and texts together.
    if (s.idsupplier.isNull())
        return;
    IdSupplier = s.idsupplier.toInt();
    edtSupplier->setText(s.nama);
    edtAlamat->setText(s.alamat);
    edtTelp->setText(s.telp);
}

void TfrmBeliBarang::PilihTermin() {
    const TDataTermin t = PilihDataTermin(edtTermin->text());
    if (t.idtermin.isNull())
        return;
    IdTermin = t.idtermin.toInt();
    edtTermin->setText(t.termin);
    // Counts from the purchase date shown at this moment and replaces a due date set by hand. The
    // field stays editable, and the save takes whatever it then shows.
    dtpTglJatuhTempo->setDate(JatuhTempo(dtpTglBeli->date(), t.tahun, t.bulan, t.hari));
}

// Enter leads through the line in entry order: code, quantity, unit, price, percentage, amount,
// then a new line. On a row still without a code it opens the item search instead of moving on.
// Columns not named here, such as memo or kadaluarsa, fall through to enKodeBaris.
TfrmFaktur::NEnter TfrmBeliBarang::AksiEnter(const QString& Field) const {
    if (Field == QLatin1String("kode"))
        return qryTemp->isEmpty() || qryTemp->asString(QStringLiteral("kode")).isEmpty() ? enCari
                                                                                         : enKolomBerikut;
    // The price-hiding twin has no price cells: its Enter after the unit starts the next line.
    if (Field == QLatin1String("satuan"))
        return Khusus ? enBarisBerikut : enKolomBerikut;
    if (Field == QLatin1String("qty") || Field == QLatin1String("hargabeli") ||
        Field == QLatin1String("diskpersen"))
        return enKolomBerikut;
    if (Field == QLatin1String("disknilai"))
        return enBarisBerikut;
    return enKodeBaris;
}

void TfrmBeliBarang::btnSimpanClick() {
    if (!CekWajib({{edtSupplier, QStringLiteral("Supplier"), IdSupplier == 0},
                   {edtKaryawan, QStringLiteral("Karyawan"), IdKaryawan == 0},
                   {edtTermin, QStringLiteral("Termin Pembayaran"), IdTermin == 0},
                   {edtPenyimpanan, QStringLiteral("Gudang"), IdGudang == 0}}))
        return;
    // Has to come before Nilai, which takes the lines from the table as they stand at that moment.
    if (!BarisSiapDisimpan())
        return;
    // One snapshot is used from here on: it is checked, tested against the supplier's debt and
    // copied into the save function. Edits made on the window after this point therefore cannot
    // reach the stored document.
    const TBeli b = Nilai();
    // Refused before any lock is taken: no line, a negative quantity, the limit.
    CekBeli(b);
    SimpanFaktur(
        CekHutangSupplier(Connection(), b),
        [b](db::Connection& c, const QDate& hariServer) { return QVariant(SimpanBeli(c, b, hariServer)); },
        !Khusus && chkCetakNota->isChecked(), KindNotaBeli);
}

// Both openers share the same path; the class given decides whether prices are shown, through the
// flag its constructor sets.
int ShowBeliBarang(const QString& Key, std::function<void()> AfterSaved) {
    return TfrmFaktur::BukaFaktur<TfrmBeliBarang>(QStringLiteral("TfrmBeliBarang"), Key,
                                                  std::move(AfterSaved));
}

int ShowBeliKhusus(const QString& Key, std::function<void()> AfterSaved) {
    return TfrmFaktur::BukaFaktur<TfrmBeliKhusus>(QStringLiteral("TfrmBeliKhusus"), Key,
                                                  std::move(AfterSaved));
}
