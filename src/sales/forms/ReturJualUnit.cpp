/*
 * Edits the return of goods from one sale. The header lives in the form's fields, the lines in
 * returjual_detailtemp, which is changed by SQL and then reread with BacaTemp. A new return gets
 * its sale through IsiJual, a saved one through Muat. CariKode finds an item within NoNota,
 * IsiBarang writes its line and UbahSatuan changes the line's unit together with its limit, so
 * NoNota has to be set before any item is looked up. btnSimpanClick joins header and lines into
 * one TReturJual for the save.
 */
#include "sales/forms/ReturJualUnit.h"
#include "forms/FormFields.h"
#include "forms/FormRows.h"
#include "inventory/StokHppUnit.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "sales/ReturJualSimpan.h"
#include "sales/forms/DataJualUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int KindReturJual = 5;

// Tells the shared return form what is particular to a sale: the temporary table, the column that
// holds a line's limit, the values of an empty line and the message for going over the limit. It
// is a function because the base constructor needs the finished value before this form's own body
// runs.
TfrmEntriRetur::TSisiRetur SisiJual() {
    TfrmEntriRetur::TSisiRetur s;
    s.TabelTemp = QStringLiteral("returjual_detailtemp");
    s.KolomBatas = QStringLiteral("qtyjual");
    s.BarisKosong = {{QStringLiteral("kodebarang"), QStringLiteral("")},
                     {QStringLiteral("kode"), QStringLiteral("")},
                     {QStringLiteral("satuan"), QStringLiteral("")}};
    s.PesanLebih = SQtyMelebihiStokJual;
    return s;
}

} // namespace

TfrmReturJual::TfrmReturJual(QWidget* parent) : TfrmEntriRetur(SisiJual(), parent) {
    setObjectName(QStringLiteral("frmReturJual"));
    setWindowTitle(QStringLiteral("Retur Jual"));
    resize(860, 560);
    // The lines typed for a return are not dropped without a word.
    TanyaBatal = true;
    auto* v = new QVBoxLayout(pnlTrans);
    auto* kepala = new QWidget(pnlTrans);
    const auto [kiri, kanan] = DuaKolom(kepala);
    TFormRows rk(kiri, 4);
    rk.Add(QStringLiteral("No. Nota Jual"),
           BarisPilihan(kiri, QStringLiteral("Nota"), edtNoNota, btnCariNota));
    const QString format = fmt::DateFormat;
    dtpTanggalJual = FieldTanggal(kiri, "dtpTanggalJual", format);
    // The date belongs to the sale and is filled by IsiJual or Muat; read-only and without focus,
    // it is also passed over by the Tab key.
    dtpTanggalJual->setReadOnly(true);
    dtpTanggalJual->setFocusPolicy(Qt::NoFocus);
    rk.Add(QStringLiteral("Tanggal Jual"), dtpTanggalJual);
    dtpTanggal = FieldTanggal(kiri, "dtpTanggal", format);
    rk.Add(QStringLiteral("Tanggal Retur"), dtpTanggal);
    rk.Add(QStringLiteral("Karyawan"), BuatKaryawan(kiri));
    TFormRows rn(kanan, 4);
    rn.Add(QStringLiteral("Gudang Retur"),
           BarisPilihan(kanan, QStringLiteral("GudangRetur"), edtGudangRetur, btnCariGudangRetur));
    edtPelanggan = new QLineEdit(kanan);
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    edtPelanggan->setReadOnly(true);
    edtPelanggan->setFocusPolicy(Qt::NoFocus);
    rn.Add(QStringLiteral("Pelanggan"), edtPelanggan);
    edtAlamat = new QLineEdit(kanan);
    edtAlamat->setObjectName(QStringLiteral("edtAlamat"));
    edtAlamat->setReadOnly(true);
    edtAlamat->setFocusPolicy(Qt::NoFocus);
    rn.Add(QStringLiteral("Alamat"), edtAlamat);
    v->addWidget(kepala);

    BuatGridRetur(pnlTrans, QStringLiteral("Qty Jual"), QStringLiteral("memo"),
                  {Kolom("idsatuan", QStringLiteral("idsatuan"), true, false),
                   Kolom("jumlahkonv", QStringLiteral("jumlahkonv"), true, false),
                   Kolom("idsatuanasli", QStringLiteral("idsatuanasli"), true, false),
                   Kolom("jumlahasli", QStringLiteral("jumlahasli"), true, false)});
    v->addWidget(dbgTemp, 1);
    auto* bawah = new QWidget(pnlTrans);
    TFormRows rb(bawah, 4);
    rb.Add(QStringLiteral("Memo"), BuatMemo(bawah));
    v->addWidget(bawah);
    BuatCetakNota();
    PasangRetur(SqlBuatReturJualTemp);
    OnClick(btnCariNota, [this] { btnCariNotaClick(); });
    OnClick(btnCariGudangRetur, [this] { btnCariGudangReturClick(); });
}

// Back to an empty new return. The empty NoReturJual is what marks it as new, and the null
// IdGudangRetur lets the next IsiJual propose the sale's warehouse.
void TfrmReturJual::_OnClearFormExecute() {
    NoReturJual.clear();
    NoNota.clear();
    IdGudangRetur = QVariant();
    edtNoNota->clear();
    edtGudangRetur->clear();
    edtPelanggan->clear();
    edtAlamat->clear();
    KosongkanRetur(dtpTanggal, dtpTanggalJual);
    // Muat hides this button, so it has to be shown again here, or a new return after a loaded one
    // could not pick its sale.
    btnCariNota->setVisible(true);
    InputStarted = false;
}

// Fills the form from a saved return. BacaTemp comes last, as the lines have to be in the
// temporary table before they are shown.
void TfrmReturJual::Muat(const QString& no) {
    const TKepalaReturJual k = MuatReturJual(Connection(), no);
    // The sale of a saved return stays its sale.
    btnCariNota->setVisible(false);
    NoReturJual = k.NoReturJual;
    NoNota = k.NoNota;
    edtNoNota->setText(k.NoNota);
    dtpTanggalJual->setDate(k.TanggalJual);
    dtpTanggal->setDate(k.Tanggal);
    IdKaryawan = k.IdKaryawan ? QVariant(k.IdKaryawan) : QVariant();
    edtKaryawan->setText(k.NamaKaryawan);
    // A warehouse id of 0 becomes a null QVariant, because IsiJual and btnSimpanClick ask isNull;
    // a plain 0 would pass there as a chosen warehouse.
    IdGudangRetur = k.IdGudangRetur ? QVariant(k.IdGudangRetur) : QVariant();
    edtGudangRetur->setText(k.AsalGudang);
    edtPelanggan->setText(k.NamaPelanggan);
    edtAlamat->setText(k.Alamat);
    edtMemo->setPlainText(k.Memo);
    BacaTemp();
}

// Takes over the header of a sale. When no sale comes back for the number, nothing changes: the
// former sale and its lines stay.
void TfrmReturJual::IsiJual(const QString& nonota) {
    const TKepalaReturJual k = MuatJualUntukRetur(Connection(), nonota);
    if (k.NoNota.isEmpty())
        return;
    // NoNota still holds the former sale here and may be assigned only after this test, or a
    // change of sale would leave the old lines standing. Picking the same sale again keeps what
    // was typed.
    if (k.NoNota != NoNota) {
        // Lines belong to one sale.
        Connection().execute(QStringLiteral("TRUNCATE TABLE returjual_detailtemp"));
        BacaTemp();
    }
    NoNota = k.NoNota;
    edtNoNota->setText(k.NoNota);
    dtpTanggalJual->setDate(k.TanggalJual);
    edtPelanggan->setText(k.NamaPelanggan);
    edtAlamat->setText(k.Alamat);
    // A warehouse that is already set is kept, so the user's choice is not overwritten by the one
    // of the sale.
    if (IdGudangRetur.isNull())
        SetGudangRetur(k.IdGudangRetur ? QVariant(k.IdGudangRetur) : QVariant(), k.AsalGudang);
}

void TfrmReturJual::btnCariNotaClick() {
    const QString n = PilihJual ? PilihJual(edtNoNota->text()) : PilihDataJual(edtNoNota->text()).nonota;
    // A cancelled pick gives an empty number and leaves the form as it was.
    if (!n.isEmpty())
        IsiJual(n);
}

void TfrmReturJual::btnCariGudangReturClick() {
    const TDataGudang g = PilihDataGudang(edtGudangRetur->text());
    if (!g.idgudang.isNull())
        SetGudangRetur(g.idgudang, g.asalgudang);
}

void TfrmReturJual::SetGudangRetur(const QVariant& id, const QString& nama) {
    IdGudangRetur = id;
    edtGudangRetur->setText(nama);
}

// Finds the item for a grid line: first by exact code among the sale's items, then through
// PilihBarang when that is bound. kodebarangLama is the item the line held before, by which
// IsiBarang finds the line to overwrite.
void TfrmReturJual::CariKode(const QString& kodebarangLama, const QString& text) {
    if (!CheckRequired(edtNoNota, QStringLiteral("No.Nota Penjualan"), NoNota.isEmpty()))
        return;
    TDataBarangTransaksi b;
    if (!text.trimmed().isEmpty()) {
        // A typed code is one of the sale's items or nothing.
        db::Params p;
        TFilterBarang f;
        auto q = std::make_unique<db::Query>(&Connection(), true);
        // The parentheses hold the OR together: without them a match on jd.kodebarang alone would
        // get past the conditions that tie the search to this sale.
        q->setSql(SqlCariBarangTransaksi(NSumberTransaksi::stReturJual, NoNota, f, p) +
                  QStringLiteral(" AND (b.kode = :teks OR jd.kodebarang = :teks)"));
        // The query builder leaves the values of its own placeholders in p; they are bound along
        // with :teks before the query opens.
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q->setParam(it.key(), it.value());
        q->setParam(QStringLiteral("teks"), text.trimmed());
        q->open();
        b = DataBarangTransaksiDariBaris(*q);
    }
    // Reached with an empty text or with a code the sale does not have; the text then serves as
    // the keyword of the lookup.
    if (b.kodebarang.isEmpty() && PilihBarang)
        b = PilihBarang(text, NoNota);
    // Nothing found or chosen: the table was not touched, and rereading it brings back the old
    // line.
    if (b.kodebarang.isEmpty()) {
        BacaTemp(kodebarangLama);
        return;
    }
    IsiBarang(kodebarangLama, b);
}

// Puts item b on the line of kodebarangLama, or on a new line when there is none. The quantity
// starts at 0. Both qtyjual and jumlahasli start as b.qty, but UbahSatuan later rewrites qtyjual
// for another unit, while jumlahasli and idsatuanasli keep the first values.
void TfrmReturJual::IsiBarang(const QString& kodebarangLama, const TDataBarangTransaksi& b) {
    const Decimal faktor = b.idsatuan > 0 ? FaktorSatuan(Connection(), b.kodebarang, b.idsatuan) : Decimal(1);
    TKsSQL baris;
    baris.TableName = QStringLiteral("returjual_detailtemp");
    baris.AddRow({{QStringLiteral("kodebarang"), b.kodebarang},
                  {QStringLiteral("kode"), b.kode},
                  {QStringLiteral("namabarang"), b.nama.left(50)},
                  {QStringLiteral("qty"), 0},
                  {QStringLiteral("qtyjual"), b.qty},
                  {QStringLiteral("idsatuan"), b.idsatuan},
                  {QStringLiteral("satuan"), b.satuan},
                  {QStringLiteral("jumlahasli"), b.qty},
                  {QStringLiteral("jumlahkonv"), faktor},
                  {QStringLiteral("idsatuanasli"), b.idsatuan}});
    baris.WhereFields = {QStringLiteral("kodebarang")};
    baris.WhereValues = {kodebarangLama};
    // An item stands once in a return: the line's key refuses it twice.
    baris.UpdateIgnore = true;
    // No changed row can mean three things: no line has the old code, the line already holds these
    // values, or the new code stands on another line. The matched count singles out the first, the
    // one case for an insert. With lines A and B, changing B to A matches 1 row and changes 0, so
    // nothing is inserted and B stays.
    if (Connection().execute(baris.UpdateSQL()) == 0 && Connection().lastMatchedRows() == 0) {
        baris.InsertMode = 1;
        baris.ExecInsert(Connection());
    }
    BacaTemp(b.kodebarang);
    // The cursor goes to the quantity, which is still 0 and has to be typed next; an empty query
    // has no record to stand on.
    if (!qryTemp->isEmpty())
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kQty));
}

// Takes the first unit offered for the item whose name equals the text, ignoring case and blanks
// around the text, so " pcs " finds "PCS". An unknown name changes nothing, and the closing
// BacaTemp shows the stored unit again.
void TfrmReturJual::UbahSatuan(const QString& kodebarang, const QString& satuan) {
    if (kodebarang.isEmpty())
        return;
    for (const auto& [id, nama] : SatuanReturJual(Connection(), NoNota, kodebarang)) {
        if (nama.compare(satuan.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The limit follows the chosen unit.
        const Decimal sisa = SisaReturJualBarang(Connection(), NoNota, kodebarang, id, NoReturJual);
        // The typed quantity keeps its number: 2 in the old unit becomes 2 in the new one, now
        // held against the new qtyjual.
        Connection().execute(QStringLiteral("UPDATE returjual_detailtemp SET idsatuan = :i, satuan = :s, "
                                            "qtyjual = :sisa WHERE kodebarang = :k"),
                             {{QStringLiteral("i"), id},
                              {QStringLiteral("s"), nama},
                              {QStringLiteral("sisa"), sisa.toSqlString()},
                              {QStringLiteral("k"), kodebarang}});
        break;
    }
    BacaTemp(kodebarang);
}

// Stops while the sale or the warehouse is missing. The values are then copied into r, which the
// write step captures by value, so the step works on that copy and not on the widgets.
void TfrmReturJual::btnSimpanClick() {
    if (!SiapSimpan(edtNoNota, QStringLiteral("Nomor Nota Penjualan"), NoNota.trimmed().isEmpty(),
                    QStringLiteral("Gudang Retur"), IdGudangRetur.isNull()))
        return;
    TReturJual r;
    r.NoReturJual = NoReturJual;
    r.Tanggal = dtpTanggal->date();
    r.NoNota = NoNota;
    r.IdKaryawan = IdKaryawan.toInt();
    r.IdGudangRetur = IdGudangRetur.toInt();
    r.Memo = edtMemo->toPlainText();
    r.IdUser = CurrentUser.IdUser;
    r.Baris = BarisReturJualTemp(Connection());
    // The server's day travels beside r.Tanggal, the return date the user can set.
    const QDate hari = KsDB->ServerTime().date();
    SimpanRetur([r, hari](db::Connection& c) { return QVariant(SimpanReturJual(c, r, hari)); },
                SSavedSuccessfully, KindReturJual);
}

// Prepares the form and runs it modal. A given Key wins over NoNota. An error during preparation
// is shown, the form is deleted and the caller gets mrCancel.
int ShowReturJual(const QString& Key, const QString& NoNota, std::function<void()> OnAfterSaved) {
    CloseFormsByClass(QStringLiteral("TfrmReturJual"), nullptr, false);
    TfrmReturJual* f = nullptr;
    try {
        f = TfrmBase::Create<TfrmReturJual>();
        f->RefreshCallback = std::move(OnAfterSaved);
        f->Key = Key.isEmpty() ? QVariant() : QVariant(Key);
        // Clearing comes first, since it would wipe what the load or IsiJual fills in.
        f->RunHook(f->_OnClearForm);
        if (!Key.isEmpty())
            f->RunHook(f->_OnLoad);
        else if (!NoNota.isEmpty())
            f->IsiJual(NoNota);
    } catch (const std::exception& e) {
        ShowDBError(f, e);
        // When Create itself threw, f is still null, and deleting null does nothing.
        delete f;
        return mrCancel;
    }
    return f->ShowModal();
}
