#include "purchasing/forms/ReturBeliUnit.h"
#include "forms/DataForm.h"
#include "forms/FormRows.h"
#include "inventory/DokumenStokUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "purchasing/forms/DataBeliUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr int MenuReturBeli = 27;
constexpr int KindReturBeli = 6;
enum Kolom { kKode, kNama, kQty, kQtyBeli, kSatuan, kMemo };

QDateEdit* Tanggal(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QLineEdit* Teks(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

db::GridColumn KolomCari(const char* field, const char* title) {
    db::GridColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    return c;
}

// The lookup over the purchase's lines with what each can still give back, in the
// purchase line's unit.
TSisaReturBeli CariBarangRetur(const QString& keyword, const QString& nofaktur) {
    TSisaReturBeli hasil;
    auto* frm = TfrmBase::Create<TfrmCariBarangTransaksi>();
    PickFromList(
        frm, MenuBarang, keyword,
        [&](TfrmData& f) {
            static_cast<TfrmCariBarangTransaksi&>(f).SetStatement(
                SqlSisaReturBeli(),
                {{QStringLiteral("nofaktur"), nofaktur}, {QStringLiteral("noreturbeli"), QString()}});
            f.dbgDaftar->setColumns({KolomCari("kode", "Kode Barang"), KolomCari("nama", "Nama Barang"),
                                     KolomCari("satuan", "Satuan"), KolomCari("qtybeli", "Qty"),
                                     KolomCari("hargabeli", "Harga")});
        },
        [&](const db::Query& q) { hasil = SisaReturBeliDari(q); });
    return hasil;
}

} // namespace

TfrmReturBeli::TfrmReturBeli(QWidget* parent) : TfrmEntriStok(parent) {
    setObjectName(QStringLiteral("frmReturBeli"));
    setWindowTitle(QStringLiteral("Retur Beli"));
    resize(860, 560);
    auto* v = new QVBoxLayout(pnlTrans);
    auto* kepala = new QWidget(pnlTrans);
    kepala->setObjectName(QStringLiteral("grpDataRetur"));
    kepala->setToolTip(QStringLiteral("Data Retur Pembelian  "));
    TFormRows rows(kepala, 4);
    rows.Add(QStringLiteral("No. Faktur Beli"),
             BarisPilihan(kepala, QStringLiteral("NoFaktur"), edtNoFaktur, btnCariNoFaktur));
    dtpTglRetur = Tanggal(kepala, "dtpTglRetur");
    rows.Add(QStringLiteral("Tanggal Retur"), dtpTglRetur);
    dtpTglBeli = Tanggal(kepala, "dtpTglBeli");
    dtpTglBeli->setReadOnly(true);
    dtpTglBeli->setFocusPolicy(Qt::NoFocus);
    rows.Add(QStringLiteral("Tanggal Beli"), dtpTglBeli);
    edtSupplier = Teks(kepala, "edtSupplier");
    rows.Add(QStringLiteral("Supplier"), edtSupplier);
    edtAlamat = Teks(kepala, "edtAlamat");
    rows.Add(QStringLiteral("Alamat"), edtAlamat);
    rows.Add(QStringLiteral("Karyawan"), BuatKaryawan(kepala));
    rows.Add(QStringLiteral("Gudang"),
             BarisPilihan(kepala, QStringLiteral("GudangRetur"), edtGudangRetur, btnCariGudangRetur));
    btnCariGudangRetur->hide();
    edtMemo = new QPlainTextEdit(kepala);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setTabChangesFocus(true);
    edtMemo->setFixedHeight(48);
    rows.Add(QStringLiteral("Memo"), edtMemo);
    v->addWidget(kepala);
    for (QLineEdit* e : {edtSupplier, edtAlamat, edtGudangRetur})
        e->setFocusPolicy(Qt::NoFocus);

    BuatGrid(
        pnlTrans, QStringLiteral("SELECT * FROM returbeli_detailtemp ORDER BY kode = '', kode"),
        QStringLiteral("kodebarang"),
        {Kolom("kode", QStringLiteral("Kode"), false),
         Kolom("namabarang", QStringLiteral("Nama Barang"), true),
         Kolom("qty", QStringLiteral("Qty Retur"), false), Kolom("qtybeli", QStringLiteral("Qty Beli"), true),
         Kolom("satuan", QStringLiteral("Satuan"), false), Kolom("memo", QStringLiteral("Memo"), false)});
    v->addWidget(dbgTemp, 1);
    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);

    DeclareTempTable(QStringLiteral("returbeli_detailtemp"), SqlBuatReturBeliTemp, qryTemp);
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { Muat(Key.toString()); });
    OnClick(btnCariNoFaktur, [this] { btnCariNoFakturClick(); });
}

void TfrmReturBeli::FormCreate() {
    TfrmEntriStok::FormCreate();
    qryTemp->open();
}

void TfrmReturBeli::_OnClearFormExecute() {
    InputStarted = false;
    btnCariNoFaktur->show();
    NoReturBeli.clear();
    SetBeli(TKepalaReturBeli());
    edtMemo->clear();
    const QDate hari = KsDB->ServerTime().date();
    dtpTglRetur->setDate(hari);
    dtpTglBeli->setDate(hari);
    IsiKaryawanPengguna();
    Connection().execute(QStringLiteral("TRUNCATE TABLE returbeli_detailtemp"));
    BacaTemp();
    // A new return from the purchase list starts from its purchase, once.
    if (!NoFakturAwal.isEmpty())
        SetBeli(KepalaDariBeli(Connection(), std::exchange(NoFakturAwal, QString())));
}

void TfrmReturBeli::SetBeli(const TKepalaReturBeli& b) {
    NoFaktur = b.NoFaktur;
    edtNoFaktur->setText(b.NoFaktur);
    if (b.TanggalBeli.isValid())
        dtpTglBeli->setDate(b.TanggalBeli);
    edtSupplier->setText(b.NamaSupplier);
    edtAlamat->setText(b.Alamat);
    IdGudang = b.IdGudang ? QVariant(b.IdGudang) : QVariant();
    edtGudangRetur->setText(b.AsalGudang);
}

void TfrmReturBeli::Muat(const QString& no) {
    // The purchase of a saved return cannot change.
    btnCariNoFaktur->hide();
    const TKepalaReturBeli k = MuatReturBeli(Connection(), no);
    NoReturBeli = k.NoReturBeli;
    SetBeli(k);
    dtpTglRetur->setDate(k.Tanggal);
    IdKaryawan = k.IdKaryawan;
    edtKaryawan->setText(k.NamaKaryawan);
    edtMemo->setPlainText(k.Memo);
    MuatReturBeliTemp(Connection(), k.NoReturBeli, k.NoFaktur);
    BacaTemp();
}

void TfrmReturBeli::btnCariNoFakturClick() {
    if (!PilihBeli)
        return;
    const TDataBeli b = PilihBeli(edtNoFaktur->text());
    if (b.nofaktur.isEmpty())
        return;
    TKepalaReturBeli k;
    k.NoFaktur = b.nofaktur;
    k.TanggalBeli = b.tanggal;
    k.NamaSupplier = b.namasupplier;
    k.Alamat = b.alamat;
    k.IdGudang = b.idgudang;
    k.AsalGudang = b.asalgudang;
    SetBeli(k);
}

void TfrmReturBeli::BacaTemp(const QString& kodebarang) {
    RefreshQuery(qryTemp, 3);
    if (!kodebarang.isEmpty())
        qryTemp->locate(QStringLiteral("kodebarang"), kodebarang);
}

QString TfrmReturBeli::BarisSekarang() const {
    return qryTemp->isOpen() && !qryTemp->isEmpty() ? qryTemp->value(QStringLiteral("kodebarang")).toString()
                                                    : QString();
}

void TfrmReturBeli::BarisBaru() {
    Connection().execute(
        QStringLiteral("INSERT IGNORE INTO returbeli_detailtemp (kodebarang, kode) VALUES ('', '')"));
    BacaTemp(QString());
    qryTemp->locate(QStringLiteral("kodebarang"), QString());
    dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kKode));
}

void TfrmReturBeli::CariKode(const QString& kodebarangLama, const QString& text) {
    if (!CheckRequired(edtNoFaktur, QStringLiteral("No.Nota Pembelian"), NoFaktur.isEmpty()))
        return;
    TSisaReturBeli pilih;
    // A code typed in full takes the purchase's line at once.
    if (!text.trimmed().isEmpty())
        for (const TSisaReturBeli& s : SisaReturBeli(Connection(), NoFaktur, NoReturBeli))
            if (s.Kode.compare(text.trimmed(), Qt::CaseInsensitive) == 0 ||
                s.KodeBarang.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                pilih = s;
    if (pilih.KodeBarang.isEmpty() && PilihBarang)
        pilih = PilihBarang(text, NoFaktur);
    if (pilih.KodeBarang.isEmpty()) {
        BacaTemp(kodebarangLama);
        return;
    }
    // An item stands once in a return: choosing it again goes to its line.
    auto ada =
        OpenReadOnlyQuery(QStringLiteral("SELECT COUNT(*) FROM returbeli_detailtemp WHERE kodebarang = %1")
                              .arg(db::Connection::literal(QVariant(pilih.KodeBarang))));
    if (pilih.KodeBarang != kodebarangLama && ada->value(0, 0).toInt() > 0) {
        BacaTemp(pilih.KodeBarang);
        return;
    }
    IsiBarisReturBeliTemp(Connection(), kodebarangLama, pilih);
    InputStarted = true;
    BacaTemp(pilih.KodeBarang);
    dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kQty));
}

void TfrmReturBeli::UbahQty(const QString& kodebarang, const QVariant& qty) {
    if (kodebarang.isEmpty())
        return;
    auto q =
        OpenReadOnlyQuery(QStringLiteral("SELECT qtybeli FROM returbeli_detailtemp WHERE kodebarang = %1")
                              .arg(db::Connection::literal(QVariant(kodebarang))));
    const Decimal batas = q->isEmpty() ? Decimal() : q->value(0, 0).value<Decimal>();
    bool ok = false;
    Decimal n = Decimal::fromString(qty.toString(), &ok);
    if (!ok)
        n = Decimal();
    if (n > batas) {
        ShowInfo(SQtyMelebihiJual);
        n = batas;
    } else if (n < Decimal(0)) {
        ShowInfo(SQtyMinus);
        n = Decimal();
    }
    Connection().execute(QStringLiteral("UPDATE returbeli_detailtemp SET qty = :q WHERE kodebarang = :k"),
                         {{QStringLiteral("q"), n.toSqlString()}, {QStringLiteral("k"), kodebarang}});
    BacaTemp(kodebarang);
}

void TfrmReturBeli::UbahSatuan(const QString& kodebarang, const QString& satuan) {
    // The unit typed is the purchase line's or the base unit, by name; the limit
    // follows it, and a quantity above the new limit comes down to it.
    if (!kodebarang.isEmpty())
        Connection().execute(
            QStringLiteral("UPDATE returbeli_detailtemp SET "
                           "idsatuan = IF(satuanasli = :s, idsatuanasli, idsatuandasar), "
                           "satuan = IF(satuanasli = :s, satuanasli, satuandasar), "
                           "qtybeli = IF(satuanasli = :s, jumlahasli, sisadasar), "
                           "qty = LEAST(IFNULL(qty, 0), IF(satuanasli = :s, jumlahasli, sisadasar)) "
                           "WHERE kodebarang = :k AND (satuanasli = :s OR satuandasar = :s)"),
            {{QStringLiteral("s"), satuan.trimmed()}, {QStringLiteral("k"), kodebarang}});
    BacaTemp(kodebarang);
}

void TfrmReturBeli::UbahMemo(const QString& kodebarang, const QVariant& memo) {
    if (!kodebarang.isEmpty())
        Connection().execute(
            QStringLiteral("UPDATE returbeli_detailtemp SET memo = :m WHERE kodebarang = :k"),
            {{QStringLiteral("m"), memo.toString().left(50)}, {QStringLiteral("k"), kodebarang}});
    BacaTemp(kodebarang);
}

void TfrmReturBeli::HapusBaris(const QString& kodebarang) {
    if (qryTemp->isEmpty())
        return;
    Connection().execute(QStringLiteral("DELETE FROM returbeli_detailtemp WHERE kodebarang = :k"),
                         {{QStringLiteral("k"), kodebarang}});
    BacaTemp();
}

void TfrmReturBeli::SelDiketik(const QString& field, const QVariant& value, const QVariant& key) {
    if (field == QLatin1String("kode"))
        CariKode(key.toString(), value.toString());
    else if (field == QLatin1String("qty"))
        UbahQty(key.toString(), value);
    else if (field == QLatin1String("satuan"))
        UbahSatuan(key.toString(), value.toString());
    else if (field == QLatin1String("memo"))
        UbahMemo(key.toString(), value);
}

void TfrmReturBeli::GridEnter() {
    const QModelIndex i = dbgTemp->view()->currentIndex();
    if (qryTemp->isEmpty())
        BarisBaru();
    else if ((!i.isValid() || i.column() <= kNama) && BarisSekarang().isEmpty())
        CariKode(QString(), QString()); // an empty code opens the lookup
    else if (i.column() < kMemo)
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(i.row(), i.column() + 1));
    else if (i.row() + 1 < qryTemp->rowCount())
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(i.row() + 1, kKode));
    else
        BarisBaru();
}

void TfrmReturBeli::btnSimpanClick() {
    if (!CheckRequired(edtNoFaktur, QStringLiteral("Nomor Faktur Pembelian"), NoFaktur.isEmpty()) ||
        !CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0) ||
        !CheckRequired(edtGudangRetur, QStringLiteral("Gudang"), IdGudang.isNull()))
        return;
    if (SesiBerganti())
        return;
    TReturBeli r;
    r.NoReturBeli = NoReturBeli;
    r.Tanggal = dtpTglRetur->date();
    r.NoFaktur = NoFaktur;
    r.IdKaryawan = IdKaryawan;
    r.IdGudang = IdGudang.toInt();
    r.Memo = edtMemo->toPlainText();
    r.IdUser = CurrentUser.IdUser;
    r.Baris = BarisReturBeliTemp(Connection());
    TSaveStep step;
    step.Write = [r](db::Connection& c) { return QVariant(SimpanReturPembelian(c, r)); };
    step.SavedMessage = QStringLiteral("Your data has been saved successfully.");
    step.Print = chkCetakNota->isChecked();
    step.PrintKind = KindReturBeli;
    step.PrintMode = srPreview;
    Save(step);
}

std::function<TDataBeli(const QString&)> TfrmReturBeli::PilihBeli = [](const QString& keyword) {
    return PilihDataBeli(keyword);
};
std::function<TSisaReturBeli(const QString&, const QString&)> TfrmReturBeli::PilihBarang = &CariBarangRetur;

int ShowReturBeli(const QString& Key, const QString& NoFaktur, std::function<void()> refresh) {
    if (!HasRight(MenuReturBeli, Key.isEmpty() ? haTambah : haUbah)) {
        ShowError(SAksesDitolak);
        return mrCancel;
    }
    CloseFormsByClass(QStringLiteral("TfrmReturBeli"), nullptr, true);
    return TfrmTransaksi::OpenDocument(
        [NoFaktur] {
            auto* f = TfrmBase::Create<TfrmReturBeli>();
            f->NoFakturAwal = NoFaktur;
            return f;
        },
        Key.isEmpty() ? QVariant() : QVariant(Key), std::move(refresh));
}
