/*
 * Enters and changes a purchase return. The header lives in the form's fields and the lines in
 * returbeli_detailtemp, which is updated first and then shown again by BacaTemp. The purchase
 * comes from the picker, from a starting number or from a saved return through Muat, and each way
 * ends in SetBeli. With a purchase set, CariKode puts its items on the lines and UbahSatuan
 * switches their unit; btnSimpanClick then gathers header and lines into one TReturBeli and hands
 * it to the base to save.
 */
#include "purchasing/forms/ReturBeliUnit.h"
#include "forms/DataForm.h"
#include "forms/FormFields.h"
#include "forms/FormRows.h"
#include "inventory/DokumenStokUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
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

TfrmEntriRetur::TSisiRetur SisiBeli() {
    TfrmEntriRetur::TSisiRetur s;
    s.TabelTemp = QStringLiteral("returbeli_detailtemp");
    // qtybeli is the upper limit for a line's qty, stated in the line's current unit; UbahSatuan
    // rewrites it whenever the unit changes.
    s.KolomBatas = QStringLiteral("qtybeli");
    s.BarisKosong = {{QStringLiteral("kodebarang"), QStringLiteral("")},
                     {QStringLiteral("kode"), QStringLiteral("")}};
    s.PesanLebih = SQtyMelebihiJual;
    s.PesanMinus = SQtyMinus;
    s.MemoTanpaBarisSegarkan = true;
    return s;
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
    // Stays empty when the list is closed without a choice; CariKode takes an empty KodeBarang as
    // nothing picked.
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

TfrmReturBeli::TfrmReturBeli(QWidget* parent) : TfrmEntriRetur(SisiBeli(), parent) {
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
    dtpTglRetur = FieldTanggal(kepala, "dtpTglRetur");
    rows.Add(QStringLiteral("Tanggal Retur"), dtpTglRetur);
    dtpTglBeli = FieldTanggal(kepala, "dtpTglBeli");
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
    // The warehouse comes with the purchase through SetBeli, so the search button that
    // BarisPilihan makes has no use here.
    btnCariGudangRetur->hide();
    rows.Add(QStringLiteral("Memo"), BuatMemo(kepala));
    v->addWidget(kepala);
    for (QLineEdit* e : {edtSupplier, edtAlamat, edtGudangRetur})
        e->setFocusPolicy(Qt::NoFocus);

    BuatGridRetur(pnlTrans, QStringLiteral("Qty Beli"), QStringLiteral("Memo"));
    v->addWidget(dbgTemp, 1);
    BuatCetakNota();
    PasangRetur(SqlBuatReturBeliTemp);
    OnClick(btnCariNoFaktur, [this] { btnCariNoFakturClick(); });
}

// Everything is emptied first and the starting purchase filled in last, because SetBeli with an
// empty header would wipe it. std::exchange empties NoFakturAwal while reading it, so the next
// clearing leaves a blank form.
void TfrmReturBeli::_OnClearFormExecute() {
    InputStarted = false;
    // Muat hides the button for a saved return, so it has to be brought back for a new one.
    btnCariNoFaktur->show();
    NoReturBeli.clear();
    SetBeli(TKepalaReturBeli());
    KosongkanRetur(dtpTglRetur, dtpTglBeli);
    // A new return from the purchase list starts from its purchase, once.
    if (!NoFakturAwal.isEmpty())
        SetBeli(KepalaDariBeli(Connection(), std::exchange(NoFakturAwal, QString())));
}

// Puts a purchase's header into the form, or clears it when given a default one. The member
// NoFaktur, not the text in edtNoFaktur, is what CariKode and saving go by, so a number that was
// merely typed does not count as a purchase.
void TfrmReturBeli::SetBeli(const TKepalaReturBeli& b) {
    NoFaktur = b.NoFaktur;
    edtNoFaktur->setText(b.NoFaktur);
    // An empty header has no valid date and leaves the field alone; KosongkanRetur is handed both
    // date fields when the form is cleared.
    if (b.TanggalBeli.isValid())
        dtpTglBeli->setDate(b.TanggalBeli);
    edtSupplier->setText(b.NamaSupplier);
    edtAlamat->setText(b.Alamat);
    // Warehouse 0 stands for none and becomes a null QVariant, which the isNull test in
    // btnSimpanClick catches; a QVariant holding 0 would pass it.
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
    // The temp table is filled before BacaTemp reads it, otherwise the grid would not show this
    // return's lines.
    MuatReturBeliTemp(Connection(), k.NoReturBeli, k.NoFaktur);
    BacaTemp();
}

void TfrmReturBeli::btnCariNoFakturClick() {
    // The picker is a replaceable std::function, and calling an empty one would throw.
    if (!PilihBeli)
        return;
    const TDataBeli b = PilihBeli(edtNoFaktur->text());
    // A cancelled pick leaves the present purchase as it is.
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

// Turns the text typed on the row of kodebarangLama into a return line. An exact match on either
// item code, ignoring case, is taken directly; otherwise the picker opens with the text as
// keyword. When nothing is chosen the grid is read again, so the stored line replaces the typed
// text.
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
    // Part of a code is no match: "ab" does not take item AB12 but opens the picker, as does an
    // empty text.
    if (pilih.KodeBarang.isEmpty() && PilihBarang)
        pilih = PilihBarang(text, NoFaktur);
    if (pilih.KodeBarang.isEmpty()) {
        BacaTemp(kodebarangLama);
        return;
    }
    // An item stands once in a return: choosing it again goes to its line.
    auto ada =
        OpenReadOnlyQuery(QStringLiteral("SELECT COUNT(*) FROM returbeli_detailtemp WHERE kodebarang = %1")
                              .arg(QuotedSQL(pilih.KodeBarang)));
    // Choosing a row's own item again is let through and refreshes that row. On the row of A1,
    // choosing a B2 that already has a line just moves there and leaves A1 unchanged.
    if (pilih.KodeBarang != kodebarangLama && ada->value(0, 0).toInt() > 0) {
        BacaTemp(pilih.KodeBarang);
        return;
    }
    IsiBarisReturBeliTemp(Connection(), kodebarangLama, pilih);
    InputStarted = true;
    BacaTemp(pilih.KodeBarang);
    // Relies on BacaTemp having placed qryTemp on the chosen item; the cursor then waits in the
    // quantity column.
    dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kQty));
}

// The quantity is capped, not converted. Say 2 boxes of 12 can still go back: choosing pieces sets
// the limit to 24, and returning to boxes with 20 typed cuts the quantity to 2, while 1 box
// switched to pieces becomes 1 piece. The expressions read the stored original and base columns,
// which the statement never changes, so the order of the assignments does not matter.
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
    // Runs even when no row was updated: a unit name that fits neither choice matches nothing, and
    // the reading puts the stored unit back in the grid.
    BacaTemp(kodebarang);
}

void TfrmReturBeli::btnSimpanClick() {
    if (!SiapSimpan(edtNoFaktur, QStringLiteral("Nomor Faktur Pembelian"), NoFaktur.isEmpty(),
                    QStringLiteral("Gudang"), IdGudang.isNull()))
        return;
    TReturBeli r;
    // Empty for a new return, filled by Muat for a saved one.
    r.NoReturBeli = NoReturBeli;
    r.Tanggal = dtpTglRetur->date();
    r.NoFaktur = NoFaktur;
    r.IdKaryawan = IdKaryawan;
    r.IdGudang = IdGudang.toInt();
    r.Memo = edtMemo->toPlainText();
    r.IdUser = CurrentUser.IdUser;
    r.Baris = BarisReturBeliTemp(Connection());
    r.JualStokNol = Pengaturan[pgJualStokNol];
    // The lambda holds its own copy of r, so the save works on the values gathered here and not on
    // the form's fields.
    SimpanRetur([r](db::Connection& c) { return QVariant(SimpanReturPembelian(c, r)); },
                QStringLiteral("Your data has been saved successfully."), KindReturBeli);
}

std::function<TDataBeli(const QString&)> TfrmReturBeli::PilihBeli = [](const QString& keyword) {
    // Without a statement or mode the picker offers its ordinary list, not the debt one.
    return PilihDataBeli(keyword);
};
std::function<TSisaReturBeli(const QString&, const QString&)> TfrmReturBeli::PilihBarang = &CariBarangRetur;

int ShowReturBeli(const QString& Key, const QString& NoFaktur, std::function<void()> refresh) {
    // An empty key means a new return and asks for the add right; any other key asks for the
    // change right.
    if (!HasRight(MenuReturBeli, Key.isEmpty() ? haTambah : haUbah)) {
        ShowError(SAksesDitolak);
        return mrCancel;
    }
    // Must come before the new window is made, since closing by class name afterwards would catch
    // that one too.
    CloseFormsByClass(QStringLiteral("TfrmReturBeli"), nullptr, true);
    return TfrmTransaksi::OpenDocument(
        [NoFaktur] {
            auto* f = TfrmBase::Create<TfrmReturBeli>();
            // Set as soon as the form exists, so that it is in place when _OnClearFormExecute uses
            // it up.
            f->NoFakturAwal = NoFaktur;
            return f;
        },
        Key.isEmpty() ? QVariant() : QVariant(Key), std::move(refresh));
}
