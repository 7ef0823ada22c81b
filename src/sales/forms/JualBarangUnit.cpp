/*
 * Enters, loads and saves a sale. The lines and point redemptions live in two temporary tables,
 * jualdetailtemp and rewardpoin_penukaran_temp, and the grid edits the first of them. Posting a
 * line runs SebelumPost, which limits the quantity and computes the line, and then HitungTotal,
 * which reads the lines back for the totals. Code that changes the tables directly with SQL has to
 * re-read them with BacaBaris and BacaReward. Mengisi is set while code fills fields, so that the
 * handlers for user input stand aside. Saving collects the form and both tables through Nilai into
 * one TJual.
 */
#include "sales/forms/JualBarangUnit.h"
#include "forms/EditAngka.h"
#include "inventory/StokHppUnit.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "platform/SqlLiterals.h"
#include "sales/forms/TransTukarPoinUnit.h"
#include "trade/PenjualanHitung.h"
#include "trade/forms/DiskonABCUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace {

constexpr int KindNotaJual = 1;
constexpr int KindSuratJalan = 8;

// A temporary table is visible only to the connection that made it, so work on the lines has to
// run on that connection. nourut is numbered by the database and identifies a line until the table
// is emptied. hargajualtemp keeps the price as picked; a unit change starts from it.
const QString SqlBuatJualTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS jualdetailtemp ("
    "nourut INT(11) NOT NULL AUTO_INCREMENT, kodebarang VARCHAR(20) NOT NULL, kode VARCHAR(20) NOT NULL, "
    "namabarang VARCHAR(50), grup VARCHAR(50), qty DECIMAL(19,4), qtyada DECIMAL(19,4), idsatuan INT(11), "
    "satuan VARCHAR(30) NOT NULL, hargajual DECIMAL(19,4) DEFAULT '0.0000', hargajualtemp DECIMAL(19,4), "
    "hargaasli DECIMAL(19,4), diskpersen DECIMAL(19,4), disknominal DECIMAL(19,4), disknilai DECIMAL(19,4), "
    "diskabc VARCHAR(20) DEFAULT '0', diskabcnominal DECIMAL(19,4), disktotal DECIMAL(19,4), "
    "subtotal DECIMAL(19,4), memo VARCHAR(50), status ENUM('-','Bonus','TT') DEFAULT '-', "
    "PRIMARY KEY (nourut)) ENGINE=INNODB DEFAULT CHARSET=utf8");

// The fields of the price, discounts and amounts: hidden from the price-hiding twin.
const QStringList KolomHarga{"hargajual", "diskpersen",     "disknominal", "disknilai",
                             "diskabc",   "diskabcnominal", "disktotal",   "subtotal"};

// A combo box of (key, text) rows.
void IsiComboBox(QComboBox* cbx, const QString& sql) {
    // Emptied before the connection test, so without a database the box ends up empty and keeps no
    // old rows.
    cbx->clear();
    if (!KsDB || !KsDB->FDBCon || !KsDB->FDBCon->isConnected())
        return;
    auto q = OpenReadOnlyQuery(sql);
    for (int r = 0; r < q->rowCount(); ++r)
        cbx->addItem(q->value(r, 1).toString(), q->value(r, 0));
    // Adding the first item to an empty box selects it; -1 takes that back. Nilai stores an
    // unselected bank or payment kind as id 0.
    cbx->setCurrentIndex(-1);
}

} // namespace

TfrmJualBarang::TfrmJualBarang(QWidget* parent) : TfrmFaktur(parent) {
    setObjectName(QStringLiteral("frmJualBarang"));
    setWindowTitle(QStringLiteral("Penjualan"));

    dtpTglJual = new QDateEdit(pnlHeader);
    dtpTglJual->setObjectName(QStringLiteral("dtpTglJual"));
    dtpTglJual->setCalendarPopup(true);
    dtpTglJual->setDisplayFormat(fmt::DateFormat);
    TambahHeader(QStringLiteral("Tanggal Jual"), dtpTglJual);
    TambahHeader(QStringLiteral("Karyawan"),
                 Pilihan(QStringLiteral("Karyawan"), edtKaryawan, btnCariKaryawan));
    TambahHeader(QStringLiteral("Gudang"),
                 Pilihan(QStringLiteral("Penyimpanan"), edtPenyimpanan, btnCariPenyimpanan));
    TambahHeader(QStringLiteral("No Faktur"), NomorKosong(QStringLiteral("edtNoFaktur"), edtNoFaktur));
    TambahHeader(QStringLiteral("Pelanggan"),
                 Pilihan(QStringLiteral("Pelanggan"), edtPelanggan, btnCariPelanggan));
    edtAlamat = new QLineEdit(pnlHeader);
    edtAlamat->setObjectName(QStringLiteral("edtAlamat"));
    edtAlamat->setReadOnly(true);
    TambahHeader(QStringLiteral("Alamat"), edtAlamat);
    TambahHeader(QStringLiteral("Termin"), Pilihan(QStringLiteral("Termin"), edtTermin, btnCariTermin));
    dtpTglJatuhTempo = new QDateEdit(pnlHeader);
    dtpTglJatuhTempo->setObjectName(QStringLiteral("dtpTglJatuhTempo"));
    dtpTglJatuhTempo->setDisplayFormat(fmt::DateFormat);
    TambahHeader(QStringLiteral("Jatuh Tempo"), dtpTglJatuhTempo);
    auto* harga = new QWidget(pnlHeader);
    auto* hh = new QHBoxLayout(harga);
    hh->setContentsMargins(0, 0, 0, 0);
    rbHargaJual = new QRadioButton(QStringLiteral("Per Harga Jual"), harga);
    rbHargaJual->setObjectName(QStringLiteral("rbHargaJual"));
    rbHargaPelanggan = new QRadioButton(QStringLiteral("Per Harga Pelanggan"), harga);
    rbHargaPelanggan->setObjectName(QStringLiteral("rbHargaPelanggan"));
    hh->addWidget(rbHargaJual);
    hh->addWidget(rbHargaPelanggan);
    TambahHeader(QStringLiteral("Per Harga"), harga);
    edtTotalPoin = new QLineEdit(pnlHeader);
    edtTotalPoin->setObjectName(QStringLiteral("edtTotalPoin"));
    edtTotalPoin->setReadOnly(true);
    TambahHeader(QStringLiteral("Total Poin"), edtTotalPoin);
    TambahHeader(QStringLiteral("Alt+P = Penukaran Poin"),
                 new QLabel(QStringLiteral("Alt+H = Menghapus Penukaran Poin")));

    // nourut DESC puts the newest line at the top of the grid, whereas BarisTemp reads the lines
    // in ascending order for saving.
    BuatGrid(QStringLiteral("jualdetailtemp"), SqlBuatJualTemp, QStringLiteral("nourut DESC"),
             {KolomBaris("kode", "Kode", false), KolomBaris("namabarang", "Nama Barang"),
              KolomBaris("qtyada", "Tersedia"), KolomBaris("qty", "Qty", false),
              KolomBaris("idsatuan", "idsatuan", true, false), KolomBaris("satuan", "Satuan", false),
              KolomBaris("hargajual", "Harga Jual", false), KolomBaris("diskpersen", "Diskon|%", false),
              KolomBaris("disknominal", "Diskon|Nominal"), KolomBaris("disknilai", "Diskon|Nilai", false),
              KolomBaris("diskabc", "Diskon|(a+b+c)", false),
              KolomBaris("diskabcnominal", "Diskon|Nominal (a+b+c)"), KolomBaris("disktotal", "Diskon|Total"),
              KolomBaris("subtotal", "Subtotal"), KolomBaris("memo", "Memo", false),
              KolomBaris("grup", "Grup"), KolomBaris("status", "Status", false)},
             QStringLiteral("kode"));
    FooterSubtotal(QStringLiteral("disktotal"), QStringLiteral("subtotal"));
    dbgTemp->setColumnFormat({QStringLiteral("qty"), QStringLiteral("hargajual"),
                              QStringLiteral("disknominal"), QStringLiteral("disknilai"),
                              QStringLiteral("diskabcnominal"), QStringLiteral("disktotal"),
                              QStringLiteral("subtotal")},
                             fmt::AmountFormat);
    qryReward = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    qryReward->setObjectName(QStringLiteral("qryReward"));
    qryReward->setSql(QStringLiteral("SELECT * FROM rewardpoin_penukaran_temp ORDER BY idx"));
    DeclareTempTable(QStringLiteral("rewardpoin_penukaran_temp"), SqlBuatRewardTemp, qryReward);
    // Searching from these three cells does more than store text: kode looks up an item, satuan a
    // unit, and diskabc leads to the discount dialog and ignores the typed text.
    dbgTemp->setSearch(QStringLiteral("kode"), [this](const QString& t) { CariBarangBaris(t); });
    dbgTemp->setSearch(QStringLiteral("satuan"), [this](const QString& t) { GantiSatuanBaris(t); });
    dbgTemp->setSearch(QStringLiteral("diskabc"), [this](const QString&) { DiskonABCBaris(); });
    // The split is needed: SebelumPost can still change the row before it is written, while
    // HitungTotal reads the table and sees the row only after the write.
    qryTemp->beforePost = [this] { SebelumPost(); };
    connect(qryTemp, &db::Query::afterPost, this, [this] { RunHandler(this, [this] { HitungTotal(); }); });

    BuatRingkasan(QStringLiteral("Sub Total"));
    auto* bayar = new QWidget(pnlSummary);
    auto* bh = new QHBoxLayout(bayar);
    bh->setContentsMargins(0, 0, 0, 0);
    rbCash = new QRadioButton(QStringLiteral("Cash"), bayar);
    rbCash->setObjectName(QStringLiteral("rbCash"));
    rbNonCash = new QRadioButton(QStringLiteral("Non Cash"), bayar);
    rbNonCash->setObjectName(QStringLiteral("rbNonCash"));
    bh->addWidget(rbCash);
    bh->addWidget(rbNonCash);
    edtNoKartu = new QLineEdit(pnlSummary);
    edtNoKartu->setObjectName(QStringLiteral("edtNoKartu"));
    edtNoKartu->setMaxLength(30);
    cbxBank = new QComboBox(pnlSummary);
    cbxBank->setObjectName(QStringLiteral("cbxBank"));
    cbxJenisBayar = new QComboBox(pnlSummary);
    cbxJenisBayar->setObjectName(QStringLiteral("cbxJenisBayar"));
    btnTambahJenisBayar = new QToolButton(pnlSummary);
    btnTambahJenisBayar->setObjectName(QStringLiteral("btnTambahJenisBayar"));
    btnTambahJenisBayar->setText(QStringLiteral("+"));
    TambahSummary(QStringLiteral("Pembayaran"), bayar);
    TambahSummary(QStringLiteral("Nomor"), edtNoKartu);
    TambahSummary(QStringLiteral("Bank"), cbxBank);
    TambahSummary(QStringLiteral("Jenis Bayar"), cbxJenisBayar);
    TambahSummary(QString(), btnTambahJenisBayar);
    TambahPetunjuk();
    chkCetakSuratJalan = new QCheckBox(QStringLiteral("Cetak Surat Jalan"), pnlButton);
    chkCetakSuratJalan->setObjectName(QStringLiteral("chkCetakSuratJalan"));
    pnlButton->layout()->addWidget(chkCetakSuratJalan);

    _TukarPoin = NewAction(QStringLiteral("_TukarPoin"), QStringLiteral("Penukaran Poin"),
                           QKeySequence(Qt::ALT | Qt::Key_P));
    _HapusPoin = NewAction(QStringLiteral("_HapusPoin"), QStringLiteral("Menghapus Penukaran Poin"),
                           QKeySequence(Qt::ALT | Qt::Key_H));
    OnTrigger(_TukarPoin, [this] { TukarPoin(); });
    OnTrigger(_HapusPoin, [this] { HapusPoin(); });
    OnClick(btnCariPelanggan, [this] { PilihPelanggan(); });
    OnClick(btnCariKaryawan, [this] { PilihKaryawanKe(edtKaryawan, IdKaryawan); });
    OnClick(btnCariPenyimpanan, [this] { PilihGudangKe(edtPenyimpanan, IdGudang); });
    OnClick(btnCariTermin, [this] { PilihTermin(); });
    OnClick(btnTambahJenisBayar, [this] {
        const TDataJenisBayar j = PilihDataJenisBayar(QStringLiteral("NewData"));
        if (j.idjenisbayar.isNull())
            return;
        // Filled again so that a kind just added is in the list; it is then found by its id, not
        // by its position.
        IsiComboBox(cbxJenisBayar, QStringLiteral("SELECT idjenisbayar, jenisbayar FROM jenisbayar"));
        cbxJenisBayar->setCurrentIndex(cbxJenisBayar->findData(j.idjenisbayar));
    });
    OnClick(btnDiskonABC, [this] {
        QString abc = edtDiskonABC->text();
        Decimal nominal = edtDiskonABCNominal->Nilai();
        // When DiskonABC is set it takes the place of the dialog: it changes abc and nominal
        // itself, and false leaves the summary as it was.
        if (DiskonABC) {
            if (!DiskonABC(edtSubTotal->Nilai(), abc, nominal))
                return;
        } else {
            const THasilDiskonABC h = ShowDiskonABCSubTotal(edtSubTotal->Nilai(), abc);
            abc = h.DiskonABC;
            nominal = h.Nominal;
        }
        // The amount stands as given: later lines change the percent discount only.
        edtDiskonABC->setText(abc);
        edtDiskonABCNominal->SetNilai(nominal);
        HitungTotal();
    });
    // Watching one button is enough, because the two exclude each other and a switch in either
    // direction toggles rbNonCash.
    connect(rbNonCash, &QRadioButton::toggled, this, [this] { JenisBayarBerubah(); });
    HitungSaatBerubah({edtDiskonABCNominal});
    connect(dtpTglJual, &QDateEdit::dateChanged, this, [this] {
        // The due date follows the sale date for the current term. While the form is being filled
        // this is skipped, as IdTermin may still be the former sale's and LoadData sets the stored
        // due date itself.
        if (!Mengisi && IdTermin != 0)
            RunHandler(this, [this] {
                const TDataTermin t = GetDataTermin(IdTermin);
                dtpTglJatuhTempo->setDate(JatuhTempo(dtpTglJual->date(), t.tahun, t.bulan, t.hari));
            });
    });

    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { LoadData(Key.toString()); });
}

void TfrmJualBarang::FormCreate() {
    TfrmFaktur::FormCreate();
    if (Khusus) {
        // Prices and discounts are computed and saved, never shown nor reachable.
        SembunyikanHarga(KolomHarga);
    }
    IsiComboBox(cbxBank,
                QStringLiteral("SELECT idbank, CONCAT(IFNULL(namabank, ''), ' ', IFNULL(norekening, '')) "
                               "FROM `bank`"));
    IsiComboBox(cbxJenisBayar, QStringLiteral("SELECT idjenisbayar, jenisbayar FROM jenisbayar"));
    rbCash->setChecked(true);
    // Called directly because checking rbCash does not toggle an rbNonCash that was unchecked
    // already, so the handler would not run and the card fields would stay enabled.
    JenisBayarBerubah();
    qryTemp->open();
}

void TfrmJualBarang::JenisBayarBerubah() {
    const bool non = rbNonCash->isChecked();
    edtNoKartu->setEnabled(non);
    cbxBank->setEnabled(non);
    btnTambahJenisBayar->setEnabled(non);
    // With cash, the card number and bank are cleared as well as disabled, since Nilai reads both
    // fields whatever the payment kind.
    if (!non) {
        edtNoKartu->clear();
        cbxBank->setCurrentIndex(-1);
    }
}

// Drops the NoNota, so that the form no longer refers to a saved sale. The temporary tables are
// not emptied here, only the lines are read again; emptying is done by _OnClearFormExecute.
void TfrmJualBarang::ResetForm() {
    NoNota.clear();
    chkKosong->setChecked(true);
    edtNoFaktur->setEnabled(true);
    BacaBaris();
}

void TfrmJualBarang::_OnClearFormExecute() {
    // Held until the fields are filled, so that setting the sale date does not load the former
    // term and recompute the due date from it.
    Mengisi = true;
    NoNota.clear();
    IdPelanggan = IdHarga = 0;
    for (QLineEdit* e : {edtPelanggan, edtAlamat, edtNoFaktur, edtTotalPoin, edtNoKartu})
        e->clear();
    KosongkanRingkasan();
    const QDate hari = KsDB ? KsDB->ServerTime().date() : QDate::currentDate();
    dtpTglJual->setDate(hari);
    dtpTglJatuhTempo->setDate(hari);
    // The id and the caption are set separately, so term 1 in the data has to be the one called
    // Tunai.
    IdTermin = 1;
    edtTermin->setText(QStringLiteral("Tunai"));
    rbHargaJual->setChecked(true);
    rbCash->setChecked(true);
    edtNoFaktur->setEnabled(true);
    chkCetakNota->setChecked(false);
    chkCetakSuratJalan->setChecked(false);
    // Truncating also starts nourut at 1 again. The grid does not notice the change, so BacaBaris
    // and BacaReward follow below.
    Connection().execute(QStringLiteral("TRUNCATE TABLE jualdetailtemp"));
    Connection().execute(QStringLiteral("TRUNCATE TABLE rewardpoin_penukaran_temp"));
    // The cleared form starts with the employee of the current user and the warehouse found for
    // StoreId.
    const TDataKaryawan k = GetDataKaryawan(CurrentUser.IdKaryawan);
    IdKaryawan = k.idkaryawan.toInt();
    edtKaryawan->setText(k.nama);
    const TDataGudang g = GetDataGudang(StoreId);
    IdGudang = g.idgudang.toInt();
    edtPenyimpanan->setText(g.asalgudang);
    Mengisi = false;
    BacaBaris();
    BacaReward();
    // Cleared at the end, since the filling above is not input by the user.
    InputStarted = false;
}

void TfrmJualBarang::LoadData(const QString& No) {
    // Read before any field is touched, so a failure here leaves the fields as they were.
    const TMuatJual m = MuatJual(Connection(), No);
    const TJual& j = m.Jual;
    Mengisi = true;
    NoNota = j.NoNota;
    // A null NoFaktur is a sale without an invoice number and unchecks chkKosong; Nilai does the
    // reverse and gives null for an unchecked box.
    chkKosong->setChecked(!j.NoFaktur.isNull());
    edtNoFaktur->setEnabled(!j.NoFaktur.isNull());
    edtNoFaktur->setText(j.NoFaktur.toString());
    dtpTglJual->setDate(j.Tanggal.date());
    IdKaryawan = j.IdKaryawan;
    edtKaryawan->setText(m.NamaKaryawan);
    IdGudang = j.IdGudang;
    edtPenyimpanan->setText(m.AsalGudang);
    IdTermin = j.IdTermin;
    edtTermin->setText(m.NamaTermin);
    dtpTglJatuhTempo->setDate(j.JatuhTempo);
    IdPelanggan = j.IdPelanggan;
    IdHarga = m.IdHarga;
    edtPelanggan->setText(m.NamaPelanggan);
    edtAlamat->setText(m.Alamat);
    edtTotalPoin->setText(QString::number(m.TotalPoin));
    IsiRingkasan(j.DiskPersen, j.DiskNilai, j.DiskABC, j.DiskABCNominal, j.PajakPersen, j.Memo);
    (j.JenisBayar == QLatin1String("Cash") ? rbCash : rbNonCash)->setChecked(true);
    // The card number and bank follow the payment buttons, because a switch to cash clears both.
    edtNoKartu->setText(j.NoKartu);
    // findData gives -1 for an id that is not in the list, which leaves the box without a
    // selection.
    cbxBank->setCurrentIndex(cbxBank->findData(j.IdBank));
    cbxJenisBayar->setCurrentIndex(cbxJenisBayar->findData(j.IdJenisBayar));
    Mengisi = false;
    db::Connection& c = Connection();
    c.execute(QStringLiteral("TRUNCATE TABLE jualdetailtemp"));
    // The lines are inserted with their stored amounts and nourut, past the grid's post handlers,
    // so this step neither recomputes a line nor cuts its quantity to the stock.
    TKsSQL temp;
    temp.TableName = QStringLiteral("jualdetailtemp");
    for (const TBarisJual& b : j.Baris)
        temp.AddRow({{"nourut", b.NoUrut},
                     {"kodebarang", b.KodeBarang},
                     {"kode", b.Kode},
                     {"namabarang", b.NamaBarang},
                     {"grup", b.Grup},
                     {"qty", b.Qty},
                     {"qtyada", b.QtyAda},
                     {"idsatuan", b.IdSatuan},
                     {"satuan", b.Satuan},
                     {"hargajual", b.HargaJual},
                     {"hargajualtemp", b.HargaJualTemp},
                     {"hargaasli", b.HargaAsli},
                     {"diskpersen", b.DiskPersen},
                     {"disknominal", b.DiskNominal},
                     {"disknilai", b.DiskNilai},
                     {"diskabc", b.DiskABC},
                     {"diskabcnominal", b.DiskABCNominal},
                     {"disktotal", b.DiskTotal},
                     {"subtotal", b.SubTotal},
                     {"memo", b.Memo},
                     {"status", b.Status}});
    temp.ExecInsert(c);
    c.execute(QStringLiteral("TRUNCATE TABLE rewardpoin_penukaran_temp"));
    // Copied inside the database by the sale's number. nonota is not among the copied columns;
    // Nilai supplies the number separately from NoNota.
    c.execute(
        QStringLiteral("INSERT INTO rewardpoin_penukaran_temp (idx, jumlahpoin, jenisreward, nilaipenukaran, "
                       "diskonnominal, diskonpersen, kodebarang, kode, namabarang, jmlbarang, hargapokok, "
                       "hargajual) SELECT idx, jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, "
                       "diskonpersen, kodebarang, kode, namabarang, jmlbarang, hargapokok, hargajual "
                       "FROM rewardpoin_penukaran WHERE nonota = :no"),
        {{QStringLiteral("no"), No}});
    BacaReward();
    BacaBaris();
    // Needed as a call of its own: the lines were not posted through the grid, so afterPost has
    // not run.
    HitungTotal();
}

std::vector<TBarisJual> TfrmJualBarang::BarisTemp() const {
    std::vector<TBarisJual> out;
    // Reads the table and not the grid's query, so a line still being edited counts with its last
    // posted values, and a new one not at all.
    auto q = OpenReadOnlyQuery(QStringLiteral("SELECT * FROM jualdetailtemp ORDER BY nourut"), &Connection());
    for (q->first(); !q->eof(); q->next())
        out.push_back(BarisJualDari(*q));
    return out;
}

std::vector<TRewardPOS> TfrmJualBarang::RewardTemp() const {
    return BacaTabelReward(Connection(), QStringLiteral("rewardpoin_penukaran_temp"));
}

TJual TfrmJualBarang::Nilai() const {
    TJual j;
    j.NoNota = NoNota;
    j.NoFaktur = chkKosong->isChecked() ? QVariant(edtNoFaktur->text()) : QVariant();
    // The chosen day is joined with the present time of day, from the server if there is one. An
    // older sale loaded into the form therefore gets its own date but the present time here.
    j.Tanggal =
        QDateTime(dtpTglJual->date(), (KsDB ? KsDB->ServerTime() : QDateTime::currentDateTime()).time());
    j.IdKaryawan = IdKaryawan;
    j.IdPelanggan = IdPelanggan;
    j.IdTermin = IdTermin;
    j.JatuhTempo = dtpTglJatuhTempo->date();
    j.IdGudang = IdGudang;
    j.DiskPersen = edtDiskPersen->Nilai();
    j.DiskNilai = edtDiskNilai->Nilai();
    j.DiskABC = edtDiskonABC->text();
    j.DiskABCNominal = edtDiskonABCNominal->Nilai();
    j.PajakPersen = edtPersenPajak->Nilai();
    j.Memo = Memo->text();
    j.IdUser = CurrentUser.IdUser;
    j.JenisBayar = rbCash->isChecked() ? QStringLiteral("Cash") : QStringLiteral("Non Cash");
    j.NoKartu = edtNoKartu->text();
    j.IdBank = cbxBank->currentIndex() >= 0 ? cbxBank->currentData().toInt() : 0;
    j.IdJenisBayar = cbxJenisBayar->currentIndex() >= 0 ? cbxJenisBayar->currentData().toInt() : 0;
    j.Baris = BarisTemp();
    j.Reward = RewardTemp();
    // The settings travel with the sale, so the TJual carries the values as read at this moment.
    j.MetodeHPP = Pengaturan[pgHPP];
    j.BatasPoin = Pengaturan[pgNominalBatasPoin];
    j.PengaliPoin = Pengaturan[pgPengali];
    j.JualStokNol = Pengaturan[pgJualStokNol];
    return j;
}

void TfrmJualBarang::HitungTotal() {
    // The lines are read again from the table on each call, so no running total can drift from
    // them.
    const TJual j = Nilai();
    const TTotalJual t = HitungTotalJual(j.Baris, j.DiskPersen, j.DiskNilai, j.DiskABCNominal, j.PajakPersen);
    TampilkanRingkasan(t.SubTotal, t.DiskNominal, t.PajakNominal, t.Total);
}

bool TfrmJualBarang::CekStok() const {
    // The price-hiding twin always checks the stock; the ordinary window does so only when the
    // setting limits it.
    return Khusus || StokDibatasi(Pengaturan[pgJualStokNol]);
}

Decimal TfrmJualBarang::QtyBarisLain() const {
    // Sums what the other lines take of the same item, in its base unit: a line of 2 in a unit
    // with jumlahkonv 12 and jumlahasli 1 plus a line of 3 in the base unit gives 2 * 12 + 3 = 27.
    // The join skips the base unit, and a missing or zero factor counts as 1. The current line is
    // left out by its nourut, because its new quantity is not in the table yet; TT lines are left
    // out too. With no other line the result is 0.
    auto q = OpenReadOnlyQuery(
        QStringLiteral("SELECT IFNULL(SUM(t.qty * IFNULL(NULLIF(s.jumlahkonv * s.jumlahasli, 0), 1)), 0) "
                       "FROM jualdetailtemp t LEFT JOIN barang b ON b.kodebarang = t.kodebarang "
                       "LEFT JOIN barang_satuan s ON s.kodebarang = t.kodebarang AND "
                       "s.idsatuan_konv = t.idsatuan AND IFNULL(b.idsatuan, -1) <> s.idsatuan_konv "
                       "WHERE t.kodebarang = %1 AND t.status <> 'TT' AND t.nourut <> %2")
            .arg(QuotedSQL(qryTemp->asString(QStringLiteral("kodebarang"))))
            .arg(qryTemp->asInteger(QStringLiteral("nourut"))),
        &Connection());
    // The sum has no alias, so its column name is taken from the result.
    return q->asDecimal(q->fieldDef(0).name);
}

void TfrmJualBarang::SebelumPost() {
    // Stands aside while code is filling the row, and for a row that has no item yet.
    if (Mengisi || qryTemp->asString(QStringLiteral("kodebarang")).isEmpty())
        return;
    TBarisJual b;
    b.KodeBarang = qryTemp->asString(QStringLiteral("kodebarang"));
    b.Grup = qryTemp->asString(QStringLiteral("grup"));
    b.Status = qryTemp->asString(QStringLiteral("status"));
    b.Qty = qryTemp->asDecimal(QStringLiteral("qty"));
    b.IdSatuan = int(qryTemp->asInteger(QStringLiteral("idsatuan")));
    b.HargaJual = qryTemp->asDecimal(QStringLiteral("hargajual"));
    b.DiskPersen = qryTemp->asDecimal(QStringLiteral("diskpersen"));
    b.DiskNilai = qryTemp->asDecimal(QStringLiteral("disknilai"));
    b.DiskABCNominal = qryTemp->asDecimal(QStringLiteral("diskabcnominal"));
    // A negative quantity is set to 0 before the stock test, so that test never sees one.
    if (b.Qty < Decimal(0)) {
        ShowInfo(SQtyMinus);
        b.Qty = Decimal();
    }
    // Lines for which Jasa or TukarTambah holds skip the stock limit. For the others, the factor
    // relates the line's unit to the base unit, in which QtyBarisLain counts; PotongQty gives a
    // value only when the quantity has to be cut.
    if (CekStok() && !b.Jasa() && !b.TukarTambah()) {
        const Decimal f = FaktorSatuan(Connection(), b.KodeBarang, b.IdSatuan);
        if (const auto potong =
                PotongQty(b.Qty, f, QtyBarisLain(), qryTemp->asDecimal(QStringLiteral("qtyada")))) {
            ShowInfo(SQtyMelebihiStok);
            b.Qty = *potong;
        }
    }
    // Runs after both corrections, so the amounts belong to the quantity that is stored.
    b.Hitung();
    Mengisi = true;
    qryTemp->setValue(QStringLiteral("qty"), QVariant::fromValue(b.Qty));
    qryTemp->setValue(QStringLiteral("disknominal"), QVariant::fromValue(b.DiskNominal));
    qryTemp->setValue(QStringLiteral("disktotal"), QVariant::fromValue(b.DiskTotal));
    qryTemp->setValue(QStringLiteral("subtotal"), QVariant::fromValue(b.SubTotal));
    Mengisi = false;
}

void TfrmJualBarang::CariBarangBaris(const QString& Keyword) {
    // The customer bears on the price and the warehouse on the stock, so both must be known before
    // an item is looked up.
    if (!CekWajib({{edtPelanggan, QStringLiteral("Pelanggan"), IdPelanggan == 0},
                   {edtNoFaktur, QStringLiteral("nofaktur"),
                    chkKosong->isChecked() && edtNoFaktur->text().trimmed().isEmpty()},
                   {edtPenyimpanan, QStringLiteral("Gudang"), IdGudang == 0}})) {
        // Drops the row being edited; otherwise a line without an item could stay open.
        if (qryTemp->isEditing())
            qryTemp->cancel();
        return;
    }
    TFilterBarang f;
    f.IdGudang = IdGudang;
    f.Bonus = false;
    f.TambahJasa = true;
    TDataBarang b;
    // There are two price sources: the customer's own prices, or the price group IdHarga that came
    // with the customer. Only the second search asks for items with stock, and only in the
    // ordinary window when the setting limits sales.
    if (rbHargaPelanggan->isChecked()) {
        f.IdPelanggan = IdPelanggan;
        b = CariBarangHargaPelanggan(Keyword, f);
    } else {
        f.IdHarga = IdHarga;
        f.StokDiAtasNol = !Khusus && StokDibatasi(Pengaturan[pgJualStokNol]);
        b = CariBarang(Keyword, f);
    }
    if (b.kodebarang.isEmpty()) {
        if (qryTemp->isEditing())
            qryTemp->cancel();
        return;
    }
    // From a line that has its item, the chosen one takes that line's place.
    if (!qryTemp->isEditing() && !qryTemp->isEmpty())
        qryTemp->edit();
    IsiBaris(b);
}

void TfrmJualBarang::IsiBaris(const TDataBarang& b) {
    const Decimal harga = b.hargajual;
    // A fresh line is one unit without discount, so subtotal equals the price: 15000 gives
    // hargajual 15000, qty 1 and subtotal 15000. Discounts are written as zeros because the line
    // may have held another item before. The name is cut to 50 characters, the width of the
    // namabarang column.
    IsiBarisBarang(b.kodebarang, {{"kodebarang", b.kodebarang},
                                  {"kode", b.kode},
                                  {"namabarang", b.nama.left(50)},
                                  {"grup", b.grup},
                                  {"idsatuan", b.idsatuan},
                                  {"satuan", b.satuan},
                                  {"hargajual", QVariant::fromValue(harga)},
                                  {"hargajualtemp", QVariant::fromValue(harga)},
                                  {"hargaasli", QVariant::fromValue(harga)},
                                  {"qtyada", QVariant::fromValue(b.totalstok)},
                                  {"qty", QVariant::fromValue(Decimal(1))},
                                  {"diskpersen", QVariant::fromValue(Decimal())},
                                  {"disknominal", QVariant::fromValue(Decimal())},
                                  {"disknilai", QVariant::fromValue(Decimal())},
                                  {"diskabcnominal", QVariant::fromValue(Decimal())},
                                  {"disktotal", QVariant::fromValue(Decimal())},
                                  {"diskabc", QStringLiteral("0")},
                                  {"subtotal", QVariant::fromValue(harga)},
                                  {"status", QStringLiteral("-")}});
}

void TfrmJualBarang::GantiSatuanBaris(const QString& Teks) {
    // The expression given here makes Faktor the same product that QtyBarisLain multiplies with.
    // Further down, the line hands over hargajualtemp and not the current hargajual, so going
    // through several units does not pile one factor on another.
    const auto satuan = PilihSatuanBaris(QStringLiteral("bs.jumlahkonv * bs.jumlahasli"), Teks);
    if (!satuan)
        return;
    const Decimal faktor = satuan->Faktor;
    TBarisJual b;
    b.Grup = qryTemp->asString(QStringLiteral("grup"));
    b.Qty = qryTemp->asDecimal(QStringLiteral("qty"));
    b.HargaJualTemp = qryTemp->asDecimal(QStringLiteral("hargajualtemp"));
    b.DiskPersen = qryTemp->asDecimal(QStringLiteral("diskpersen"));
    b.DiskNilai = qryTemp->asDecimal(QStringLiteral("disknilai"));
    b.DiskABCNominal = qryTemp->asDecimal(QStringLiteral("diskabcnominal"));
    // A unit change always checks the stock, whatever the setting.
    if (!b.Jasa())
        if (const auto potong =
                PotongQty(b.Qty, faktor, QtyBarisLain(), qryTemp->asDecimal(QStringLiteral("qtyada")))) {
            ShowInfo(SQtyMelebihiStok);
            b.Qty = *potong;
        }
    GantiSatuan(b, satuan->IdSatuan, satuan->Satuan, faktor);
    if (!qryTemp->isEditing())
        qryTemp->edit();
    Mengisi = true;
    qryTemp->setValue(QStringLiteral("idsatuan"), b.IdSatuan);
    qryTemp->setValue(QStringLiteral("satuan"), b.Satuan);
    qryTemp->setValue(QStringLiteral("qty"), QVariant::fromValue(b.Qty));
    qryTemp->setValue(QStringLiteral("hargajual"), QVariant::fromValue(b.HargaJual));
    // Must be false again before the post, because SebelumPost returns at once while it is set,
    // and the discounts and subtotal would keep the old unit's amounts.
    Mengisi = false;
    qryTemp->post();
    BacaBaris(qryTemp->value(QStringLiteral("nourut")));
}

void TfrmJualBarang::DiskonABCBaris() {
    if (!CekWajib({{edtPelanggan, QStringLiteral("Pelanggan"), IdPelanggan == 0},
                   {edtNoFaktur, QStringLiteral("nofaktur"),
                    chkKosong->isChecked() && edtNoFaktur->text().trimmed().isEmpty()}}))
        return;
    if (qryTemp->isEmpty())
        return;
    QString abc = qryTemp->asString(QStringLiteral("diskabc"));
    // An empty diskabc counts as no discount, even if an amount is stored.
    Decimal nominal = abc.isEmpty() ? Decimal() : qryTemp->asDecimal(QStringLiteral("diskabcnominal"));
    // As for the whole sale, DiskonABC replaces the dialog when set. The basis here is the line's
    // hargajual, not its subtotal.
    if (DiskonABC) {
        if (!DiskonABC(qryTemp->asDecimal(QStringLiteral("hargajual")), abc, nominal))
            return;
    } else {
        const THasilDiskonABC h = ShowDiskonABC(qryTemp->asDecimal(QStringLiteral("hargajual")), abc,
                                                QStringLiteral("jual"), nominal);
        abc = h.DiskonABC;
        nominal = h.Nominal;
    }
    if (!qryTemp->isEditing())
        qryTemp->edit();
    qryTemp->setValue(QStringLiteral("diskabc"), abc);
    qryTemp->setValue(QStringLiteral("diskabcnominal"), QVariant::fromValue(nominal));
    // Posting here makes SebelumPost work the new amount into disktotal and subtotal at once.
    qryTemp->post();
}

void TfrmJualBarang::PilihPelanggan() {
    const TDataPelanggan p = PilihDataPelanggan(edtPelanggan->text());
    if (!p.idpelanggan.isNull()) {
        // IdHarga is kept because later item searches by selling price use it; the customer's own
        // percentage replaces the one in the summary.
        IdPelanggan = p.idpelanggan.toInt();
        IdHarga = p.idharga;
        edtPelanggan->setText(p.nama);
        edtAlamat->setText(p.alamat);
        edtDiskPersen->SetNilai(p.diskon_persen);
        edtTotalPoin->setText(QString::number(p.totalpoin));
    }
    // Whether chosen or not, the lines and the redemptions start again: prices and
    // rewards belong to the customer.
    Connection().execute(QStringLiteral("TRUNCATE TABLE jualdetailtemp"));
    Connection().execute(QStringLiteral("TRUNCATE TABLE rewardpoin_penukaran_temp"));
    BacaReward();
    BacaBaris();
    HitungTotal();
}

void TfrmJualBarang::PilihTermin() {
    const TDataTermin t = PilihDataTermin(edtTermin->text());
    // Without a choice the term and the due date stay as they are.
    if (t.idtermin.isNull())
        return;
    IdTermin = t.idtermin.toInt();
    edtTermin->setText(t.termin);
    dtpTglJatuhTempo->setDate(JatuhTempo(dtpTglJual->date(), t.tahun, t.bulan, t.hari));
}

void TfrmJualBarang::TukarPoin() {
    if (IdPelanggan == 0)
        return;
    auto p = OpenReadOnlyQuery(
        QStringLiteral("SELECT IFNULL(hitungpoin, 0) FROM pelanggan WHERE idpelanggan = %1").arg(IdPelanggan),
        &Connection());
    // Only a customer whose hitungpoin is 1 can redeem; a null counts as 0, and a customer that is
    // not found ends here too.
    if (p->isEmpty() || p->rawValue(0, 0).toInt() != 1)
        return;
    // Either way the redemption is expected in rewardpoin_penukaran_temp, from which the reward
    // line is built afterwards.
    if (TukarPoinPenjualan)
        TukarPoinPenjualan(NoNota, IdPelanggan);
    else
        ShowTransTukarPoinPenjualan(NoNota.isEmpty() ? QVariant() : QVariant(NoNota), IdPelanggan);
    db::Connection& c = Connection();
    // Earlier reward lines go first, so opening the dialog twice does not add the item twice. The
    // '(Reward)' prefix is the mark they are found by, so the insert, this delete and HapusPoin
    // must use the same text. The new line discounts its whole price: an item of 15000 gets
    // disknilai and disktotal 15000 and subtotal 0. It is inserted past SebelumPost, so no stock
    // limit is applied at this point.
    c.execute(QStringLiteral("DELETE FROM jualdetailtemp WHERE namabarang LIKE '(Reward)%'"));
    // One line for the first free reward; amount rewards change no amount here.
    c.execute(
        QStringLiteral(
            "INSERT INTO jualdetailtemp (kodebarang, kode, namabarang, grup, qty, qtyada, idsatuan, satuan, "
            "hargajual, hargajualtemp, hargaasli, diskpersen, disknominal, disknilai, diskabc, "
            "diskabcnominal, disktotal, subtotal, status) "
            "SELECT r.kodebarang, b.kode, LEFT(CONCAT('(Reward) ', IFNULL(r.namabarang, b.nama)), 50), "
            "'Barang', r.jmlbarang, "
            "IFNULL((SELECT SUM(k.stok_in - k.stok_out) FROM kartu_stok k WHERE k.kodebarang = "
            "r.kodebarang AND k.idgudang = %1), 0), b.idsatuan, IFNULL(s.satuan, ''), r.hargajual, "
            "r.hargajual, r.hargajual, 0, 0, r.hargajual, '0+0+0', 0, r.hargajual, 0, 'Bonus' "
            "FROM rewardpoin_penukaran_temp r JOIN barang b ON b.kodebarang = r.kodebarang "
            "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan WHERE r.jenisreward = 'Gratis' "
            "ORDER BY r.idx LIMIT 1")
            .arg(IdGudang));
    BacaReward();
    BacaBaris();
    HitungTotal();
}

void TfrmJualBarang::HapusPoin() {
    // Removes just the reward lines and the redemptions; ordinary lines stay, unlike after a
    // change of customer.
    Connection().execute(QStringLiteral("DELETE FROM jualdetailtemp WHERE namabarang LIKE '(Reward)%'"));
    Connection().execute(QStringLiteral("TRUNCATE TABLE rewardpoin_penukaran_temp"));
    BacaReward();
    BacaBaris();
    HitungTotal();
}

void TfrmJualBarang::BacaReward() {
    RefreshQuery(qryReward, 2);
}

TfrmFaktur::NEnter TfrmJualBarang::AksiEnter(const QString& Field) const {
    // Enter on kode searches only while the cell is empty; otherwise it moves on.
    if (Field == QLatin1String("kode"))
        return qryTemp->isEmpty() || qryTemp->asString(QStringLiteral("kode")).isEmpty() ? enCari
                                                                                         : enKolomBerikut;
    if (Field == QLatin1String("hargajual") || Field == QLatin1String("diskpersen") ||
        Field == QLatin1String("disknominal") || Field == QLatin1String("disknilai"))
        return enBarisBerikut;
    if (Field == QLatin1String("diskabc") || Field == QLatin1String("diskabcnominal") ||
        Field == QLatin1String("disktotal") || Field == QLatin1String("subtotal") ||
        Field == QLatin1String("memo") || Field == QLatin1String("grup") || Field == QLatin1String("status"))
        return enKodeBaris;
    // The price-hiding twin has no price cells: its Enter after the unit starts the next line.
    if (Khusus && Field == QLatin1String("satuan"))
        return enBarisBerikut;
    // Fields not named above, such as qty, and satuan in the ordinary window, move one column on.
    return enKolomBerikut;
}

void TfrmJualBarang::btnSimpanClick() {
    // The invoice number is required only while chkKosong is checked; unchecked, the sale goes on
    // without one.
    if (!CekWajib({{edtNoFaktur, QStringLiteral("nofaktur"),
                    chkKosong->isChecked() && edtNoFaktur->text().trimmed().isEmpty()},
                   {edtPelanggan, QStringLiteral("Pelanggan"), IdPelanggan == 0},
                   {edtKaryawan, QStringLiteral("Karyawan"), IdKaryawan == 0},
                   {edtTermin, QStringLiteral("Termin Pembayaran"), IdTermin == 0},
                   {edtPenyimpanan, QStringLiteral("Gudang"), IdGudang == 0}}))
        return;
    if (!BarisSiapDisimpan())
        return;
    // Taken once and copied into the save function below, so the receivables check and the save
    // work on the same values.
    const TJual j = Nilai();
    const QString tolak = CekPiutangPelanggan(Connection(), j);
    // Stays empty unless the box is ticked, so SimpanFaktur then gets no second print job.
    std::function<void(const QVariant&)> suratJalan;
    if (chkCetakSuratJalan->isChecked())
        suratJalan = [](const QVariant& key) {
            // The key passed in comes from the finished save, so a print error must not look like
            // a failed sale: it becomes a warning, and AbortAction ends the print without a
            // message.
            try {
                PrintNota(KindSuratJalan, key.toString() + QLatin1Char('|'), srPreview);
            } catch (const AbortAction&) {
            } catch (const std::exception& e) {
                ShowWarning(QStringLiteral("Tidak bisa mencetak Surat Jalan \r\nPesan kesalahan : ") +
                            ErrorText(e));
            }
        };
    SimpanFaktur(
        tolak,
        [j](db::Connection& c, const QDate& hariServer) { return QVariant(SimpanJual(c, j, hariServer)); },
        chkCetakNota->isChecked(), KindNotaJual, std::move(suratJalan));
}

int ShowJualBarang(const QString& Key, std::function<void()> AfterSaved) {
    return TfrmFaktur::BukaFaktur<TfrmJualBarang>(QStringLiteral("TfrmJualBarang"), Key,
                                                  std::move(AfterSaved));
}

// Takes the same path as ShowJualBarang, with the class and name of the price-hiding twin.
int ShowJualKhusus(const QString& Key, std::function<void()> AfterSaved) {
    return TfrmFaktur::BukaFaktur<TfrmJualKhusus>(QStringLiteral("TfrmJualKhusus"), Key,
                                                  std::move(AfterSaved));
}
