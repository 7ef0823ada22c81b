/*
 * Runs the modal pickers for items, document lines and rewards. Each public function turns its
 * filter into a statement with bound values, and Pilih creates the window, installs the statement
 * and converts the chosen row into a record. The derived windows call TfrmCariBarang::FormCreate
 * first and then adjust what it set up. Adding an item from a picker goes through
 * HookTambahBarang, whose callback refreshes the list if the window still exists.
 */
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "masterdata/forms/TambahBarangUnit.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QPointer>
#include <QPushButton>

TTambahBarangHook HookTambahBarang = [](const QVariant& Key, std::function<void()> OnAfterSaved) {
    ShowTambahBarang(Key, std::move(OnAfterSaved));
};

namespace {

db::GridColumn Kolom(const char* field, const char* title, bool visible = true) {
    db::GridColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    c.visible = visible;
    return c;
}

// The lookups without buttons hide the panel the picker shows by the view right.
void TanpaTombol(TfrmData& f) {
    f.pnlButton->setVisible(false);
}

} // namespace

TfrmCariBarang::TfrmCariBarang(QWidget* parent, QObject* owner) : TfrmData(parent, owner) {
    setWindowTitle(QStringLiteral("Cari Barang"));
    ParenToGrid = true;
}

void TfrmCariBarang::FormCreate() {
    TfrmData::FormCreate();
    SetRights(MenuBarang);
    SetTitleFromMenuAction(this, "_Barang");
    // The record still carries the price; only the column depends on the right.
    dbgDaftar->setColumns({Kolom("kode", "Kode Barang"), Kolom("nama", "Nama"), Kolom("asalgudang", "Gudang"),
                           Kolom("hargajual", "Harga Jual", HasRight(MenuPenjualanBarang, haStatus)),
                           Kolom("totalstok", "Stok"), Kolom("satuan", "Satuan"), Kolom("merk", "Merk"),
                           Kolom("tipe", "Tipe"), Kolom("kategori", "Kategori")});
    // Only "Tambah" belongs to a lookup.
    for (QAction* a : {_Edit, _Delete, _Cetak, _import})
        a->setVisible(false);
}

void TfrmCariBarang::dsDaftarDataChange(int field) {
    // The base class has to set _Insert first. The line below can only narrow that state: it
    // disables the action when no hook is set and never enables one the base left disabled.
    TfrmData::dsDaftarDataChange(field);
    if (Showing())
        _Insert->setEnabled(_Insert->isEnabled() && bool(HookTambahBarang));
}

void TfrmCariBarang::_InsertExecute() {
    TfrmData::_InsertExecute();
    if (!HookTambahBarang)
        return;
    // The save callback may run after this window is gone. QPointer turns null when the window is
    // destroyed, so the callback then does nothing; a plain this would dangle.
    QPointer<TfrmCariBarang> self = this;
    HookTambahBarang(QVariant(), [self] {
        if (self)
            RunHandler(self->qryDaftar, [self] { self->_RefreshExecute(); });
    });
}

void TfrmCariBarang::SetStatement(const QString& sql, const db::Params& params) {
    // The marker has to match the ':' used in the statements. Old values are cleared before the
    // new ones are bound, so none remains from an earlier statement.
    qryDaftar->setParamMarker(QLatin1Char(':'));
    qryDaftar->setSql(sql);
    qryDaftar->clearParams();
    for (auto it = params.begin(); it != params.end(); ++it)
        qryDaftar->setParam(it.key(), it.value());
}

void TfrmCariBarangHargaPelanggan::FormCreate() {
    TfrmCariBarang::FormCreate();
    // Pilih hides the panel again through TanpaTombol, because the picker shows it after this
    // point.
    pnlButton->hide();
}

void TfrmCariBarangTransaksi::FormCreate() {
    TfrmCariBarang::FormCreate();
    pnlButton->hide();
    // Replaces the columns set by the base call, since these rows are document lines with qty and
    // harganota.
    dbgDaftar->setColumns({Kolom("kode", "Kode Barang"), Kolom("nama", "Nama Barang"),
                           Kolom("satuan", "Satuan"), Kolom("qty", "Qty"), Kolom("harganota", "Harga")});
}

void TfrmCariItemPoin::FormCreate() {
    // The base call applies MenuBarang, its title, ParenToGrid and the item columns. Each is set
    // again below for rewards, so this call must stay first.
    TfrmCariBarang::FormCreate();
    SetRights(MenuPoin);
    setWindowTitle(QStringLiteral("Cari Item Poin"));
    SetTitleFromMenuAction(this, "_DataPenukaranPoin");
    pnlButton->hide();
    ParenToGrid = false;
    dbgDaftar->setColumns({Kolom("jumlahpoin", "Jumlah Poin"), Kolom("jenisreward", "Jenis Reward"),
                           Kolom("nilaipenukaran", "Nilai Penukaran"), Kolom("diskonnominal", "Diskon (Rp)"),
                           Kolom("kode", "Kode Barang"), Kolom("namabarang", "Nama Barang")});
}

// ---- operations ----

namespace {

template <class Form, class Record>
Record Pilih(int menu, const QString& keyword, const QString& sql, const db::Params& params, bool tombol,
             const std::function<Record(const db::Query&)>& baca) {
    // rec keeps its default, empty state unless the reader below runs, and that is how callers
    // recognise a closed window. The lambdas capture locals by reference, which holds because the
    // choice is finished before this function returns.
    Record rec;
    auto* frm = TfrmBase::Create<Form>();
    PickFromList(
        frm, menu, keyword,
        [&](TfrmData& f) {
            // The cast is valid because f is the Form created above. The statement must be in
            // place before the list is read.
            static_cast<Form&>(f).SetStatement(sql, params);
            if (!tombol)
                TanpaTombol(f);
        },
        [&](const db::Query& q) { rec = baca(q); });
    return rec;
}

} // namespace

TDataBarang CariBarang(const QString& Keyword, const TFilterBarang& Filter) {
    // SqlCariBarang fills p while it builds the text, so the statement and its values must come
    // from the same call.
    db::Params p;
    const QString sql = SqlCariBarang(Filter, p);
    return Pilih<TfrmCariBarang, TDataBarang>(MenuBarang, Keyword, sql, p, true, &DataBarangDariBaris);
}

TDataBarang CariBarangHargaPelanggan(const QString& Keyword, const TFilterBarang& Filter) {
    db::Params p;
    const QString sql = SqlCariBarangHargaPelanggan(Filter, p);
    return Pilih<TfrmCariBarangHargaPelanggan, TDataBarang>(MenuBarang, Keyword, sql, p, false,
                                                            &DataBarangDariBaris);
}

TDataBarangTransaksi CariBarangTransaksi(const QString& Keyword, NSumberTransaksi Sumber,
                                         const QString& NoDokumen, const TFilterBarang& Filter) {
    // Sumber and NoDokumen select the document whose lines are listed; the filter is applied on
    // top of them.
    db::Params p;
    const QString sql = SqlCariBarangTransaksi(Sumber, NoDokumen, Filter, p);
    return Pilih<TfrmCariBarangTransaksi, TDataBarangTransaksi>(MenuBarang, Keyword, sql, p, false,
                                                                &DataBarangTransaksiDariBaris);
}

TDataItemPoin CariItemPoin(const QString& Keyword, const TFilterItemPoin& Filter) {
    db::Params p;
    const QString sql = SqlCariItemPoin(Filter, p);
    // The reward reader needs a connection besides the row, so a lambda supplies it where the
    // other pickers pass a plain function.
    return Pilih<TfrmCariItemPoin, TDataItemPoin>(MenuPoin, Keyword, sql, p, false, [](const db::Query& q) {
        return DataItemPoinDariBaris(*KsDB->FDBCon, q);
    });
}
